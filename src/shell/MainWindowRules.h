#pragma once

#include "shell/SettingsRecord.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::shell {

// The rules of the main window that need no window: the recent-files list,
// the open queue, the captions of the generated menus and the settings
// dialog's round trip through the settings record.

// Inserts path at the top of the list when it is not there yet (letter case
// ignored); the list then keeps at most kMaxRecentFiles entries, the oldest
// going first. A path already present keeps its place. True when inserted.
bool AddRecent(std::vector<std::string>& recentFiles, std::string_view path);

// What choosing a recent entry does.
enum class RecentChoice {
    Open,     // an existing file with the extension ".KVX" (any letter case)
    Ignore,   // an existing file of another kind: nothing happens
    Missing,  // "Impossibile trovare il file: " and the path
};
RecentChoice chooseRecent(const std::string& path, const std::function<bool(const std::string&)>& fileExists);

// True when the path's extension, in upper case, is ".KVX".
bool hasDocumentExtension(std::string_view path);

// "3 /path/doc.KVX": the position (from 1), a blank and the path.
std::string recentMenuCaption(std::size_t index, std::string_view path);
// "2>caption": the position (from 1), ">" and the child window's caption.
std::string windowMenuCaption(std::size_t index, std::string_view caption);

// The interval of the open-queue timer.
inline constexpr int kOpenQueueIntervalMs = 2000;

// One step of the open-queue timer: the first entry leaves the queue and its
// path (the text up to the first STX) is traced with "LOAD->", then
// "Exists->" or "No Exists->". documentToOpen is the path when the file
// exists; restartTimer tells whether entries remain.
struct OpenQueueStep {
    std::optional<std::string> documentToOpen;
    bool restartTimer = false;
};
OpenQueueStep takeOpenQueueEntry(std::vector<std::string>& queue,
                                 const std::function<bool(const std::string&)>& fileExists);

// The settings dialog's controls as plain values.
struct SettingsForm {
    int languageIndex = 0;          // "Italiano", "English", "Deutsche"
    bool associate = false;         // "Associa file KVX"
    int loadingModeIndex = 1;       // 0 "Automatico", 1 addressed on the header row
    std::string headerRowText;
    int limitsMethodIndex = 0;      // "Tradizionale", "Nuovo"
    bool includeZero = false;
    bool serverActive = false;
    std::string portText;
    // The printer selected in the list; none when the stored name is not listed.
    std::optional<std::string> printer;
    std::string outputFile;
    bool closeDocument = false;
};

// The controls filled from the record; the printer is selected only when its
// name is one of the printers listed.
SettingsForm settingsFormFrom(const SettingsRecord& record, const std::vector<std::string>& printers);

inline constexpr std::string_view kInvalidPortMessage = "Valore Porta Server non accettabile!";

struct SettingsApplied {
    // The port box did not hold an integer (or one whose absolute value does
    // not fit): the message above is shown and the port stays as it was.
    bool invalidPort = false;
    // "Associa file KVX" was ticked: the association is written.
    bool writeAssociation = false;
};

// Takes the controls into the record as the dialog's OK does: the header
// row is 1 when its box is not an integer, the port the absolute value of
// its box, the printer name and the output file cut to their capacities.
SettingsApplied applySettingsForm(const SettingsForm& form, SettingsRecord& record);

} // namespace kvx::shell
