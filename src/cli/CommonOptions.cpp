/*
 * Reads the options shared by the test-loading subcommands into CommonOptions, starts a windowless
 * Application with them, and draws progress on a terminal. Options given on the command line are
 * applied to the application after it has started with its settings.
 */
#include "cli/CommonOptions.h"

#include "base/NumberText.h"

#include <iostream>

#include <unistd.h>

namespace kvx::cli {

bool readCommonOptions(OptionParser& parser, CommonOptions& options) {
    options.settingsPath = parser.value("--settings").value_or(std::string());
    if (const std::optional<std::string> value = parser.value("--header-row")) {
        std::int32_t headerRow = 0;
        // "auto" and a line number from 1 each fill LoadingSettings, with different values; "0" or
        // any text that is not a number is rejected with the accepted forms.
        if (*value == "auto")
            options.loading = testdata::LoadingSettings{1, 0};
        else if (base::parseInteger(*value, headerRow) && headerRow >= 1)
            options.loading = testdata::LoadingSettings{0, headerRow};
        else
            return parser.rejectValue("--header-row", "a line number from 1, or \"auto\"", *value);
    }
    if (const std::optional<std::string> value = parser.value("--decimal-separator")) {
        if (*value != "." && *value != ",")
            return parser.rejectValue("--decimal-separator", "\".\" or \",\"", *value);
        options.decimalSeparator = (*value)[0];
    }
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

// Draws only when stderr is a terminal; otherwise no call writes anything.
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
    // A value of 37 with a maximum of 200 gives 3700 / 200 = 18%. Redrawing only when the whole
    // percentage changes keeps a bar to about a hundred writes, and -1 means there is no bar, only
    // the label.
    const int percent = m_maximum > 0 ? m_value * 100 / m_maximum : -1;
    if (m_drawn && percent == m_shown)
        return;
    m_shown = percent;
    // "\r" returns to the start of the line and "\033[K" clears the rest of it, so the new text
    // replaces the old.
    std::cerr << "\r\033[K" << m_label;
    if (percent >= 0)
        std::cerr << " " << percent << "%";
    std::cerr << std::flush;
    m_drawn = true;
}

} // namespace kvx::cli
