#pragma once

#include <string_view>

namespace kvx::base {

// Receives the progress of long work (loading tests, rendering sheets,
// converting files) the way the document window's progress strip shows it: a
// label and a bar of maximum steps. Every library that reports progress takes
// one; the command line prints it on a terminal, the desktop shows the strip,
// the server passes none.
class Progress {
public:
    virtual ~Progress() = default;
    // Shows the label; with a maximum above 0 the bar starts at 0 of it,
    // otherwise there is no bar.
    virtual void ShowProgress(std::string_view text, int maximum) = 0;
    virtual void StepProgress(int value) = 0;
    virtual void HideProgress() = 0;
};

} // namespace kvx::base
