/*
 * Converts the settings between their named fields and the fixed 1288-byte image kept on disk, and
 * holds the process-wide record. toBytes starts from the kept image and writes each field over it
 * at its offset, so filler, reserved bytes and string tails come out as they were read.
 * overlayBytes goes the other way: it merges new bytes onto that output, keeps the result as the
 * image and reads every field back from it. LoadSettings and SaveSettings join those two
 * conversions to a file, and their forms without parameters use settingsRecord() with
 * SettingsFilePath().
 */
#include "shell/SettingsRecord.h"

#include "base/FileHelpers.h"
#include "shell/InstallLayout.h"

#include <algorithm>
#include <cstring>

namespace kvx::shell {

namespace {

using Image = std::array<std::uint8_t, kSettingsRecordSize>;

// Integers are read little-endian whatever the host order: bytes 01 00 00 00 give 1, and FF FF FF
// FF give -1 through the unsigned-to-signed conversion.
std::int32_t readI32(const Image& image, std::size_t offset) {
    const std::uint32_t value = static_cast<std::uint32_t>(image[offset]) |
                                static_cast<std::uint32_t>(image[offset + 1]) << 8 |
                                static_cast<std::uint32_t>(image[offset + 2]) << 16 |
                                static_cast<std::uint32_t>(image[offset + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

void writeI32(Image& image, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        image[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::string readShortString(const Image& image, std::size_t offset, std::size_t capacity) {
    // The first byte is the length, and capping it keeps the read inside the field: a length byte
    // of 200 in the 100-character printer field yields 100 characters.
    const std::size_t length = std::min<std::size_t>(image[offset], capacity);
    return std::string(reinterpret_cast<const char*>(image.data() + offset + 1), length);
}

// Writes the length byte and the characters; the rest of the field keeps
// whatever it held.
void writeShortString(Image& image, std::size_t offset, std::size_t capacity,
                      const std::string& value) {
    const std::size_t length = std::min(value.size(), capacity);
    // Both sides are compared after the cut to capacity, so a stored length byte above capacity
    // that still reads as the same text is left as it was.
    if (readShortString(image, offset, capacity) == std::string_view(value).substr(0, length))
        return;
    image[offset] = static_cast<std::uint8_t>(length);
    std::memcpy(image.data() + offset + 1, value.data(), length);
}

void writeBoolean(Image& image, std::size_t offset, bool value) {
    if ((image[offset] != 0) != value)
        image[offset] = value ? 1 : 0;
}

} // namespace

std::array<std::uint8_t, kSettingsRecordSize> SettingsRecord::toBytes() const {
    Image out = image;
    // Single-byte fields are copied with no range check, so a Language of 7 is stored as 7.
    out[kLoadingTypeOffset] = LoadingType;
    writeI32(out, kHeaderRowOffset, HeaderRow);
    writeBoolean(out, kIncludeZeroOffset, IncludeZero);
    out[kLimitsMethodOffset] = LimitsMethod;
    writeBoolean(out, kServerActiveOffset, ServerActive);
    writeI32(out, kServerPortOffset, ServerPort);
    writeShortString(out, kRemotePrinterOffset, kRemotePrinterCapacity, RemotePrinter);
    writeShortString(out, kRemoteOutputFileOffset, kRemoteOutputFileCapacity, RemoteOutputFile);
    out[kLanguageOffset] = Language;
    writeBoolean(out, kCloseDocumentOffset, CloseDocument);
    return out;
}

void SettingsRecord::overlayBytes(std::span<const std::uint8_t> bytes) {
    // Starting from toBytes rather than from image means that bytes past the end of a short input
    // take the current field values, not the last image's.
    Image merged = toBytes();
    std::copy_n(bytes.begin(), std::min(bytes.size(), merged.size()), merged.begin());
    image = merged;
    LoadingType = image[kLoadingTypeOffset];
    HeaderRow = readI32(image, kHeaderRowOffset);
    IncludeZero = image[kIncludeZeroOffset] != 0;
    LimitsMethod = image[kLimitsMethodOffset];
    ServerActive = image[kServerActiveOffset] != 0;
    ServerPort = readI32(image, kServerPortOffset);
    RemotePrinter = readShortString(image, kRemotePrinterOffset, kRemotePrinterCapacity);
    RemoteOutputFile = readShortString(image, kRemoteOutputFileOffset, kRemoteOutputFileCapacity);
    Language = image[kLanguageOffset];
    CloseDocument = image[kCloseDocumentOffset] != 0;
}

void fixLanguage(SettingsRecord& record) {
    if (record.Language == 0 || record.Language > 3)
        record.Language = 1;
}

void LoadSettings(const std::string& filePath, SettingsRecord& record) {
    // At most the record's size is asked for; when nothing comes back, the record is left
    // untouched.
    const auto bytes = base::readFilePrefix(filePath, kSettingsRecordSize);
    if (bytes)
        record.overlayBytes(*bytes);
}

base::Result<void> SaveSettings(const std::string& filePath, const SettingsRecord& record) {
    const Image bytes = record.toBytes();
    return base::writeFileReplacing(filePath, std::span<const std::uint8_t>(bytes));
}

SettingsRecord& settingsRecord() {
    // Function-local static: it is built on first use and every caller shares it.
    static SettingsRecord record;
    return record;
}

void LoadSettings() {
    LoadSettings(SettingsFilePath(), settingsRecord());
}

base::Result<void> SaveSettings() {
    return SaveSettings(SettingsFilePath(), settingsRecord());
}

} // namespace kvx::shell
