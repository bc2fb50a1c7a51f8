#pragma once

#include <string>
#include <string_view>

namespace kvx::shell {

// The ".KVX" file association the Linux way, per user and without root: a
// shared-mime-info type for "*.kvx" and "*.KVX" and a desktop entry that
// opens such files with the program, both below the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share).

inline constexpr std::string_view kDocumentMimeType = "application/x-kvx";
inline constexpr std::string_view kDesktopEntryName = "kvxreader.desktop";
inline constexpr std::string_view kMimePackageName = "kvxreader-kvx.xml";

struct AssociationFiles {
    std::string desktopEntryPath;  // <data>/applications/kvxreader.desktop
    std::string mimePackagePath;   // <data>/mime/packages/kvxreader-kvx.xml
    std::string mimeFolder;        // <data>/mime, for update-mime-database
    std::string applicationsFolder;
};
// The paths below a data folder (no trailing "/").
AssociationFiles associationFilesIn(std::string_view dataFolder);

// The desktop entry: the program path quoted and escaped for the Exec key,
// the document passed as %f, the localised document type as comment.
std::string desktopEntryText(std::string_view programPath, std::string_view documentTypeText);
// The mime package: the type, its comment and the two glob patterns.
std::string mimePackageText(std::string_view documentTypeText);

enum class AssociationResult {
    Written,
    AlreadyPresent,  // both files exist and force was not set
    Failed,          // a folder or file could not be written (nothing is reported)
};

// Writes both files when force is set or either is missing, each through a
// temporary name renamed into place. An empty data folder fails.
AssociationResult writeFileAssociation(std::string_view dataFolder, std::string_view programPath,
                                       std::string_view documentTypeText, bool force);

} // namespace kvx::shell
