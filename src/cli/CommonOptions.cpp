#include "cli/CommonOptions.h"

#include "base/NumberText.h"

#include <iostream>

#include <unistd.h>

namespace kvx::cli {

bool takeValue(const Arguments& args, std::size_t& i, std::string_view name, std::string& value, bool& missing) {
    if (args[i] == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        value = args[++i];
        return true;
    }
    const std::string prefix = std::string(name) + "=";
    if (args[i].rfind(prefix, 0) == 0) {
        value = args[i].substr(prefix.size());
        return true;
    }
    return false;
}

bool wantsHelp(const Arguments& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "--help")
            return true;
    }
    return false;
}

bool takeCommonOptions(Arguments& args, CommonOptions& options, std::ostream& err) {
    Arguments rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        std::string value;
        bool missing = false;
        const std::string option = args[i].substr(0, args[i].find('='));
        if (takeValue(args, i, "--settings", value, missing)) {
            options.settingsPath = value;
        } else if (takeValue(args, i, "--header-row", value, missing)) {
            std::int32_t headerRow = 0;
            if (!missing && value == "auto") {
                options.loading = testdata::LoadingSettings{1, 0};
            } else if (!missing && base::parseInteger(value, headerRow) && headerRow >= 1) {
                options.loading = testdata::LoadingSettings{0, headerRow};
            } else if (!missing) {
                err << "--header-row takes a line number from 1, or \"auto\", not \"" << value << "\"\n";
                return false;
            }
        } else if (takeValue(args, i, "--decimal-separator", value, missing)) {
            if (!missing && value != "." && value != ",") {
                err << "--decimal-separator takes \".\" or \",\", not \"" << value << "\"\n";
                return false;
            }
            if (!missing)
                options.decimalSeparator = value[0];
        } else {
            rest.push_back(args[i]);
            continue;
        }
        if (missing) {
            err << option << " needs a value\n";
            return false;
        }
    }
    args = std::move(rest);
    return true;
}

std::unique_ptr<application::Application> startApplication(const CommonOptions& options, std::ostream& err) {
    auto app = std::make_unique<application::Application>(application::StartOptions{{}, options.settingsPath});
    for (const std::string& notice : app->notices())
        err << "kvxreader: " << notice << "\n";
    if (options.loading)
        app->overrideLoading(*options.loading);
    if (options.decimalSeparator)
        app->setDecimalSeparator(*options.decimalSeparator);
    return app;
}

TerminalProgress::TerminalProgress() : m_active(isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress() {
    HideProgress();
}

void TerminalProgress::ShowProgress(std::string_view text, int maximum) {
    m_label = std::string(text);
    m_maximum = maximum;
    m_value = 0;
    m_shown = -1;
    draw();
}

void TerminalProgress::StepProgress(int value) {
    m_value = value;
    draw();
}

void TerminalProgress::HideProgress() {
    if (m_active && m_drawn)
        std::cerr << "\r\033[K" << std::flush;
    m_drawn = false;
}

void TerminalProgress::draw() {
    if (!m_active)
        return;
    const int percent = m_maximum > 0 ? m_value * 100 / m_maximum : -1;
    if (m_drawn && percent == m_shown)
        return;
    m_shown = percent;
    std::cerr << "\r\033[K" << m_label;
    if (percent >= 0)
        std::cerr << " " << percent << "%";
    std::cerr << std::flush;
    m_drawn = true;
}

} // namespace kvx::cli
