#pragma once

#include "app/DocumentWindow.h"
#include "app/MainWindow.h"
#include "app/Messages.h"

#include "documents/DocumentBuilder.h"
#include "documents/DocumentFile.h"
#include "shell/TraceLog.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kvx::app::testing {

// One QApplication for the whole test program, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "desktop_tests";
        static char* argv[] = {name, nullptr};
        m_application = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_application;
        m_application = nullptr;
    }

private:
    QApplication* m_application = nullptr;
};

// A fresh install below the test's temporary folder: the program path in
// inst/bin, the user's data and cache folders beside it, message boxes
// recorded instead of shown.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::path(::testing::TempDir()) / "kvx-desktop" /
                   (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "inst" / "bin");
        setenv("XDG_DATA_HOME", pathOf("data").c_str(), 1);
        setenv("XDG_CACHE_HOME", pathOf("cache").c_str(), 1);
        setMessageRecorder(&m_messages);
    }
    void TearDown() override {
        setMessageRecorder(nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }
    std::string programPath() const { return pathOf("inst/bin/kvxreader"); }

    static std::string readText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A two-page document (a graph page and a report page) built from the
    // bundled example tests and project.
    std::string writeExampleDocument(const std::string& name = "pompa.KVX") const {
        documents::DocumentModel model;
        documents::BuildDocument(model, std::string(KVX_EXAMPLES) + "/pompa-due-pagine.CPF",
                                 {std::string(KVX_EXAMPLES) + "/prova1.txt", std::string(KVX_EXAMPLES) + "/prova2.txt"});
        const std::string path = pathOf(name);
        EXPECT_TRUE(documents::WriteDocument(model, path));
        return path;
    }

    MessageRecorder m_messages;

private:
    std::filesystem::path m_folder;
};

// A main window on screen showing the example document (written by
// writeExampleDocument) in its one document window.
class ExampleDocumentTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        m_main = std::make_unique<MainWindow>(programPath(), "");
        m_main->resize(1200, 900);
        m_main->show();
        m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        ASSERT_TRUE(m_main->ReadDocument(writeExampleDocument()));
        m_window = m_main->documentWindows().front();
    }
    void TearDown() override {
        m_main.reset();
        DesktopTest::TearDown();
    }

    DocumentWindow& window() { return *m_window; }

    std::unique_ptr<MainWindow> m_main;
    DocumentWindow* m_window = nullptr;
};

} // namespace kvx::app::testing
