#pragma once

#include "base/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kvx::shell {

inline constexpr std::size_t kSettingsRecordSize = 1288;

// The program's settings, stored byte for byte as the whole 1288-byte content
// of "impostazioni.set" (little-endian integers, short strings, packed):
//   0 LoadingType (1)     4 HeaderRow (i32)      8 IncludeZero (1)
//   9 LimitsMethod (1)   10 ServerActive (1)    12 ServerPort (i32)
//  16 RemotePrinter (short string, 101)        117 RemoteOutputFile (251)
// 368 Language (1)      369 CloseDocument (1)  370 reserved (918)
// Bytes 1-3 and 11 are filler. Filler, the reserved block and the unused tail
// of each short string are kept as read, so a record read and written again
// is unchanged byte for byte.
struct SettingsRecord {
    static constexpr std::size_t kLoadingTypeOffset = 0;
    static constexpr std::size_t kHeaderRowOffset = 4;
    static constexpr std::size_t kIncludeZeroOffset = 8;
    static constexpr std::size_t kLimitsMethodOffset = 9;
    static constexpr std::size_t kServerActiveOffset = 10;
    static constexpr std::size_t kServerPortOffset = 12;
    static constexpr std::size_t kRemotePrinterOffset = 16;
    static constexpr std::size_t kRemotePrinterCapacity = 100;
    static constexpr std::size_t kRemoteOutputFileOffset = 117;
    static constexpr std::size_t kRemoteOutputFileCapacity = 250;
    static constexpr std::size_t kLanguageOffset = 368;
    static constexpr std::size_t kCloseDocumentOffset = 369;
    static constexpr std::size_t kReservedOffset = 370;

    // 1 = "Automatico" (the test file names its header row), 0 = addressed
    // on the header row HeaderRow.
    std::uint8_t LoadingType = 0;
    std::int32_t HeaderRow = 0;
    bool IncludeZero = false;
    std::uint8_t LimitsMethod = 0;      // 0 = "Tradizionale", 1 = "Nuovo"
    bool ServerActive = false;
    std::int32_t ServerPort = 0;
    std::string RemotePrinter;          // at most 100 characters
    std::string RemoteOutputFile;       // at most 250 characters
    std::uint8_t Language = 1;          // 1 Italian, 2 English, 3 German
    bool CloseDocument = false;

    // The stored bytes behind the fields; zero until a file was read.
    std::array<std::uint8_t, kSettingsRecordSize> image{};

    // The record as it stands before the file is read: zero bytes, except
    // Language 1 (IncludeZero and LimitsMethod 0).
    static SettingsRecord startUpDefaults() { return {}; }

    // The 1288 bytes to store. A field whose value still equals what its
    // stored bytes say keeps those bytes (a boolean stored as 2 stays 2);
    // a short string is cut to its capacity.
    std::array<std::uint8_t, kSettingsRecordSize> toBytes() const;

    // Lays bytes over the start of the record as it stands (at most 1288;
    // the rest of the record stays) and reads every field from the result.
    // A short string whose length byte exceeds its capacity is read up to
    // its capacity.
    void overlayBytes(std::span<const std::uint8_t> bytes);
};

// Puts Language back to 1 (Italian) when it is 0 or greater than 3.
void fixLanguage(SettingsRecord& record);

// Reads the file over the record as overlayBytes does; a missing, unreadable
// or short file leaves the rest of the record as it was. Never fails.
void LoadSettings(const std::string& filePath, SettingsRecord& record);
// Writes the 1288 bytes through a temporary file renamed into place; the
// error says why the file was not written.
base::Result<void> SaveSettings(const std::string& filePath, const SettingsRecord& record);

// The process-wide record and its file below the install root.
SettingsRecord& settingsRecord();
void LoadSettings();
base::Result<void> SaveSettings();

} // namespace kvx::shell
