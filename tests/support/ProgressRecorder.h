#pragma once

#include "base/Progress.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvx::testsupport {

// A base::Progress that keeps what it was told, one line per call:
// "show LABEL MAXIMUM", "step VALUE", "hide".
class ProgressRecorder : public base::Progress {
public:
    void ShowProgress(std::string_view text, int maximum) override {
        calls.push_back("show " + std::string(text) + " " + std::to_string(maximum));
    }
    void StepProgress(int value) override { calls.push_back("step " + std::to_string(value)); }
    void HideProgress() override { calls.push_back("hide"); }

    // The labels shown, in order.
    std::vector<std::string> shown() const {
        std::vector<std::string> labels;
        for (const std::string& call : calls)
            if (call.rfind("show ", 0) == 0)
                labels.push_back(call.substr(5, call.rfind(' ') - 5));
        return labels;
    }
    // The values stepped to, in order.
    std::vector<int> steps() const {
        std::vector<int> values;
        for (const std::string& call : calls)
            if (call.rfind("step ", 0) == 0)
                values.push_back(std::stoi(call.substr(5)));
        return values;
    }

    std::vector<std::string> calls;
};

} // namespace kvx::testsupport
