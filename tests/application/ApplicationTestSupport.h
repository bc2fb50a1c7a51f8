#pragma once

#include "application/Application.h"
#include "application/Document.h"
#include "pageframework/TextMetrics.h"

#include "../documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kvx::application::testing {

using documents::testing::DocumentTestFolder;
using documents::testing::testFile;

// A folder with an install below it: <folder>/install/bin/kvxreader, its
// "System" folder made by the start-up.
class InstallFolder : public DocumentTestFolder {
protected:
    std::string programPath() const { return pathOf("install/bin/kvxreader"); }
    std::string systemFile(const std::string& name) const { return pathOf("install/System/" + name); }
    void makeInstall() { std::filesystem::create_directories(pathOf("install/bin")); }
};

// A document of a graph page and a landscape report page, built from two
// bundled tests by an application started from a loose program, the graph
// page current.
class GraphAndReportDocument : public InstallFolder {
protected:
    void SetUp() override {
        InstallFolder::SetUp();
        m_app = std::make_unique<Application>(StartOptions{pathOf("loose/kvxreader"), {}});
        BuildResult built = m_app->buildDocument({testFile("prova1.txt"), testFile("prova2.txt")}, "");
        m_document = std::move(built.document);
        m_document->pages().ClearPages();
        documents::testing::makeGraphPage(m_document->model().AppendPage());
        documents::testing::makeReportPage(m_document->model().AppendPage());
        m_document->selectPage(0);
    }

    pageframework::FixedTextMetrics m_metrics;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<Document> m_document;
};

} // namespace kvx::application::testing
