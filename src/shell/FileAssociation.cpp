/*
 * Produces the desktop entry and the shared-mime-info package text for the .kvx association and
 * writes both below a data folder. writeFileAssociation derives the paths with associationFilesIn
 * and skips the work when both files exist and force is off. Otherwise it creates the two folders,
 * then writes the mime package before the desktop entry. The helpers escape text for the entry's
 * Exec and Comment keys and for XML.
 */
#include "shell/FileAssociation.h"

#include "base/FileHelpers.h"

#include <filesystem>

namespace kvx::shell {

namespace {

// A desktop entry's Exec argument: enclosed in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash; then the whole value escapes its
// backslashes once more, as the string type of the entry asks.
std::string quotedExecArgument(std::string_view argument) {
    // Two passes: for /x$y the first gives "/x\$y", and the second doubles its backslash to
    // "/x\\$y". The entry's string unescaping turns that back into "/x\$y" for the Exec parser.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// One line of a desktop entry's value: line breaks would start a new key.
std::string singleLine(std::string_view text) {
    std::string out;
    for (const char c : text)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

bool exists(const std::string& path) {
    std::error_code error;
    // An error counts as absent, so the files are then rewritten rather than reported present.
    return std::filesystem::exists(path, error);
}

} // namespace

AssociationFiles associationFilesIn(std::string_view dataFolder) {
    const std::string data(dataFolder);
    AssociationFiles files;
    files.applicationsFolder = data + "/applications";
    files.mimeFolder = data + "/mime";
    files.desktopEntryPath = files.applicationsFolder + "/" + std::string(kDesktopEntryName);
    files.mimePackagePath = files.mimeFolder + "/packages/" + std::string(kMimePackageName);
    return files;
}

std::string desktopEntryText(std::string_view programPath, std::string_view documentTypeText) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=KVX Reader\n"
           "Comment=" + singleLine(documentTypeText) + "\n"
           "Exec=" + quotedExecArgument(programPath) + " %f\n"
           "MimeType=" + std::string(kDocumentMimeType) + ";\n"
           "Terminal=false\n"
           "NoDisplay=false\n"
           "Categories=Office;Viewer;\n";
}

std::string mimePackageText(std::string_view documentTypeText) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + std::string(kDocumentMimeType) + "\">\n"
           "    <comment>" + xmlEscaped(documentTypeText) + "</comment>\n"
           "    <glob pattern=\"*.kvx\"/>\n"
           "    <glob pattern=\"*.KVX\" case-sensitive=\"true\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

AssociationResult writeFileAssociation(std::string_view dataFolder, std::string_view programPath,
                                       std::string_view documentTypeText, bool force) {
    if (dataFolder.empty())
        return AssociationResult::Failed;
    const AssociationFiles files = associationFilesIn(dataFolder);
    // Only both files present skips the writing; when either is missing, both are rewritten.
    if (!force && exists(files.desktopEntryPath) && exists(files.mimePackagePath))
        return AssociationResult::AlreadyPresent;
    std::error_code error;
    std::filesystem::create_directories(files.applicationsFolder, error);
    if (error)
        return AssociationResult::Failed;
    // The mime package's parent is <data>/mime/packages, so creating it also creates mimeFolder.
    std::filesystem::create_directories(std::filesystem::path(files.mimePackagePath).parent_path(), error);
    if (error)
        return AssociationResult::Failed;
    // The || stops at the first failed write. A failed mime package leaves the desktop entry
    // unwritten, while a failed desktop entry leaves the new mime package in place.
    if (!base::writeFileReplacing(files.mimePackagePath, mimePackageText(documentTypeText)).ok() ||
        !base::writeFileReplacing(files.desktopEntryPath, desktopEntryText(programPath, documentTypeText)).ok())
        return AssociationResult::Failed;
    return AssociationResult::Written;
}

} // namespace kvx::shell
