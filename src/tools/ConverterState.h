#pragma once

#include "base/Result.h"
#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::tools {

// The settings file of the test converter window, in the install's "System" folder.
inline constexpr std::string_view kConverterSettingsFileName = "ConvKvx.set";
inline constexpr std::int32_t kMinInsertionLine = 1;
inline constexpr std::int32_t kMaxInsertionLine = 999999;
inline constexpr std::size_t kMaxMaskLength = 255;

inline constexpr std::string_view kNoFileToConvertMessage = "Attenzione non è stato scelto alcun file da convertire!";
inline constexpr std::string_view kNoProjectMessage = "Attenzione non è stato scelto alcun modello di configurazione!";
inline constexpr std::string_view kNoInsertedLineMessage = "Non è stata aggiunta alcuna riga!";
inline constexpr std::string_view kRunFinishedMessage = "Processo terminato!";
inline constexpr std::string_view kProgressPrefix = "Prova: ";

// The page the converter runs: whole documents, or lines inserted into the tests.
enum class ConverterPage : std::int32_t { Kvx = 0, InsertFields = 1 };
// Where inserted-line results go: over the source file, or below a new root.
enum class InsertionPathMode : std::int32_t { ReplaceOldFile = 0, NewPath = 1 };

// The state of the test converter window ("Converti prove") with its list
// rules and enabling rules; the window only shows it. Line numbers are
// 1-based.
class ConverterState {
public:
    // "Seleziona file": test files and folders, in order, no duplicates.
    std::vector<std::string> Sources;
    bool IncludeSubfolders = false;
    // "Converti solo file del tipo": empty means every file.
    std::vector<std::string> Masks;
    // The project's file name in the install's "Configurazioni" folder; empty when none is chosen.
    std::string Project;
    bool KeepOldExtension = false;
    ConverterPage Page = ConverterPage::Kvx;
    std::int32_t InsertionLine = 1;
    std::vector<std::string> InsertedLines;
    InsertionPathMode PathMode = InsertionPathMode::ReplaceOldFile;
    std::string NewRoot;
    bool RaiseHeaderCount = true;

    // Adds a file or folder unless it is listed; false when it was.
    bool AddSource(const std::string& path);
    // Adds a non-empty mask of at most 255 characters; false otherwise.
    bool AddMask(std::string_view mask);
    // Adds a non-empty line to insert; false for an empty one.
    bool AddInsertedLine(std::string_view line);
    // Removes entry i of a list; false when i is not an entry.
    static bool RemoveAt(std::vector<std::string>& list, int i);
    // Sets the insertion line, kept within 1 to 999999.
    void SetInsertionLine(std::int32_t line);

    // The page rules: the keep-old-extension box only on the KVX page, the
    // path choice and the raise-header-count box only on the insertion page,
    // the new-root edit only with "Nuovo percorso" chosen.
    bool KeepOldExtensionEnabled() const { return Page == ConverterPage::Kvx; }
    bool PathChoiceEnabled() const { return Page == ConverterPage::InsertFields; }
    bool RaiseHeaderCountEnabled() const { return Page == ConverterPage::InsertFields; }
    bool NewRootEnabled() const {
        return PathChoiceEnabled() && PathMode == InsertionPathMode::NewPath;
    }

    // The bytes of "ConvKvx.set": without a project the file ends after the masks.
    void WriteTo(base::ByteWriter& out) const;
    // Reads "ConvKvx.set" into a fresh state: a file that ends between two
    // fields leaves the later fields at their defaults; a damaged file (a
    // count or length beyond the bytes left, a field cut short, an unknown
    // page or path mode) gives the defaults throughout.
    static ConverterState ReadFrom(std::span<const std::uint8_t> bytes);

    // Reads and writes the file; failures leave the defaults or the old file.
    static ConverterState Load(const std::string& path);
    base::Result<void> Save(const std::string& path) const;
};

} // namespace kvx::tools
