#include "shell/RecentFiles.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/FileHelpers.h"

#include <limits>

namespace kvx::shell {

namespace {

// Far above any real list; a larger file is read up to this size.
constexpr std::size_t kMaxFileBytes = 16u << 20;

} // namespace

RecentFilesContent parseRecentFiles(std::span<const std::uint8_t> bytes) {
    RecentFilesContent content;
    base::ByteReader in(bytes);
    const std::int32_t count = in.i32();
    if (in.ok() && count < 0)
        in.fail("Invalid count " + std::to_string(count));
    // The count is not trusted for allocation: every path is checked as it
    // comes, so a list cut short keeps the paths before the cut.
    for (std::int32_t i = 0; in.ok() && i < count; ++i) {
        const std::int32_t length = in.i32();
        if (!in.fits(length, 1))
            break;
        std::string path = in.text(static_cast<std::size_t>(length));
        if (in.ok())
            content.files.push_back(std::move(path));
    }
    if (!in.ok())
        content.error = in.takeError();
    return content;
}

std::vector<std::uint8_t> serializeRecentFiles(const std::vector<std::string>& files) {
    base::ByteWriter out;
    const std::size_t limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    out.i32(static_cast<std::int32_t>(std::min(files.size(), limit)));
    for (std::size_t i = 0; i < files.size() && i < limit; ++i) {
        const std::size_t length = std::min(files[i].size(), limit);
        out.i32(static_cast<std::int32_t>(length));
        out.text(std::string_view(files[i]).substr(0, length));
    }
    return out.take();
}

std::vector<std::string> readRecentFiles(const std::string& filePath) {
    const auto bytes = base::readFilePrefix(filePath, kMaxFileBytes);
    if (!bytes)
        return {};
    return parseRecentFiles(*bytes).files;
}

base::Result<void> writeRecentFiles(const std::string& filePath, const std::vector<std::string>& files) {
    const std::vector<std::uint8_t> bytes = serializeRecentFiles(files);
    return base::writeFileReplacing(filePath, std::span<const std::uint8_t>(bytes));
}

} // namespace kvx::shell
