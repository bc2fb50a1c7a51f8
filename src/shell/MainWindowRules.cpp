/*
 * Window-free rules of the main window: recent-list upkeep, what choosing a recent entry does, the
 * captions of the generated menus, one step of the open-queue timer, and the mapping between the
 * settings record and the dialog's controls. Each function works on plain values, and file
 * existence is passed in as a callback.
 */
#include "shell/MainWindowRules.h"

#include "base/AsciiText.h"
#include "base/FileNames.h"
#include "base/NumberText.h"
#include "shell/CommandLine.h"
#include "shell/RecentFiles.h"
#include "shell/TraceLog.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kvx::shell {

namespace {

// Keeps at most capacity bytes of text.
std::string cut(std::string_view text, std::size_t capacity) {
    return std::string(text.substr(0, std::min(text.size(), capacity)));
}

} // namespace

bool AddRecent(std::vector<std::string>& recentFiles, std::string_view path) {
    // The comparison ignores letter case: "/a/Doc.kvx" matches "/A/DOC.KVX", and the list is left
    // untouched.
    for (const std::string& entry : recentFiles) {
        if (base::equalsIgnoringCase(entry, path))
            return false;
    }
    recentFiles.insert(recentFiles.begin(), std::string(path));
    // When the insert makes 11 entries, the last one, the oldest, is dropped.
    if (recentFiles.size() > kMaxRecentFiles)
        recentFiles.resize(kMaxRecentFiles);
    return true;
}

bool hasDocumentExtension(std::string_view path) {
    return base::equalsIgnoringCase(base::extensionOf(path), ".KVX");
}

RecentChoice chooseRecent(const std::string& path, const std::function<bool(const std::string&)>& fileExists) {
    // Existence is checked first, so a missing file of any extension gives Missing.
    if (!fileExists(path))
        return RecentChoice::Missing;
    return hasDocumentExtension(path) ? RecentChoice::Open : RecentChoice::Ignore;
}

std::string recentMenuCaption(std::size_t index, std::string_view path) {
    // Index 2 gives "3 " followed by the path.
    return std::to_string(index + 1) + " " + std::string(path);
}

std::string windowMenuCaption(std::size_t index, std::string_view caption) {
    return std::to_string(index + 1) + ">" + std::string(caption);
}

OpenQueueStep takeOpenQueueEntry(std::vector<std::string>& queue,
                                 const std::function<bool(const std::string&)>& fileExists) {
    OpenQueueStep step;
    if (queue.empty())
        return step;
    // The entry is copied, because erasing the front invalidates any reference to it.
    const std::string entry = queue.front();
    queue.erase(queue.begin());
    // With no STX, find gives npos and the whole entry is the path.
    const std::string path = entry.substr(0, entry.find(kStx));
    TraceLog(kTraceLoad, path);
    if (fileExists(path)) {
        TraceLog(kTraceExists, path);
        step.documentToOpen = path;
    } else {
        TraceLog(kTraceNotExists, path);
    }
    // The timer restarts whenever entries remain, whether or not this file existed.
    step.restartTimer = !queue.empty();
    return step;
}

SettingsForm settingsFormFrom(const SettingsRecord& record, const std::vector<std::string>& printers) {
    SettingsForm form;
    // The stored language, 1 to 3, becomes an index from 0 to 2; a stored 0 or 7 is clamped to
    // index 0 or 2.
    form.languageIndex = std::clamp(static_cast<int>(record.Language), 1, 3) - 1;
    // Only LoadingType 1 selects "Automatico" (0); any other value selects 1.
    form.loadingModeIndex = record.LoadingType == 1 ? 0 : 1;
    form.headerRowText = std::to_string(record.HeaderRow);
    form.limitsMethodIndex = record.LimitsMethod == 1 ? 1 : 0;
    form.includeZero = record.IncludeZero;
    form.serverActive = record.ServerActive;
    form.portText = std::to_string(record.ServerPort);
    // An unlisted name leaves printer empty, so no printer is selected.
    if (std::find(printers.begin(), printers.end(), record.RemotePrinter) != printers.end())
        form.printer = record.RemotePrinter;
    form.outputFile = record.RemoteOutputFile;
    form.closeDocument = record.CloseDocument;
    return form;
}

SettingsApplied applySettingsForm(const SettingsForm& form, SettingsRecord& record) {
    SettingsApplied applied;
    record.LoadingType = form.loadingModeIndex == 0 ? 1 : 0;
    std::int32_t headerRow = 0;
    // A box that is not an integer gives header row 1.
    record.HeaderRow = base::parseInteger(form.headerRowText, headerRow) ? headerRow : 1;
    record.LimitsMethod = form.limitsMethodIndex == 1 ? 1 : 0;
    record.IncludeZero = form.includeZero;
    record.ServerActive = form.serverActive;
    std::int32_t port = 0;
    // INT32_MIN is refused, because its negation does not fit; -8080 is stored as 8080.
    if (base::parseInteger(form.portText, port) && port != std::numeric_limits<std::int32_t>::min())
        record.ServerPort = port < 0 ? -port : port;
    else
        applied.invalidPort = true;
    // When no printer is selected, an empty name is stored.
    record.RemotePrinter = form.printer ? cut(*form.printer, SettingsRecord::kRemotePrinterCapacity) : std::string();
    record.RemoteOutputFile = cut(form.outputFile, SettingsRecord::kRemoteOutputFileCapacity);
    // The index is clamped to 0 to 2 and stored as language 1 to 3.
    record.Language = static_cast<std::uint8_t>(std::clamp(form.languageIndex, 0, 2) + 1);
    record.CloseDocument = form.closeDocument;
    // The association tick is not kept in the record; it is only reported back to the caller.
    applied.writeAssociation = form.associate;
    return applied;
}

} // namespace kvx::shell
