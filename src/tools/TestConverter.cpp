/*
 * Runs batch jobs over test files. CollectRunFiles expands the chosen files and folders into a
 * file list plus missing sources. RunKvxConversion loads each file with the project through one
 * TDocmaster and writes a .KVX beside it; RunInsertion copies each file with extra lines inserted,
 * in place or under a new root. Both return a RunReport in which missing sources and per-file
 * failures are skipped entries; in conversion, a project read or write failure stops the run.
 * InsertLines streams a file in 1 MiB reads through LineInsertion, which keeps line state across
 * reads, into an OutputFile committed at the end.
 */
#include "tools/TestConverter.h"

#include "base/FileHelpers.h"

#include "base/FileNames.h"
#include "base/OutputFile.h"

#include "documents/TDocmaster.h"
#include "pageframework/ObjectRecordDump.h"

#include "base/NumberText.h"
#include "shell/FileHelpers.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kvx::tools {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadBytes = std::size_t{1} << 20;
// A first field longer than this is no line number: line 1 is copied as it is.
constexpr std::size_t kMaxFirstFieldBytes = 64;

// An empty mask list lets every file through.
bool matchesAnyMask(const std::string& name, const std::vector<std::string>& masks) {
    if (masks.empty())
        return true;
    return std::any_of(masks.begin(), masks.end(),
                       [&](const std::string& mask) { return base::matchesFileMask(name, mask); });
}

// An iteration error ends the walk, keeping what was already found. Each folder's files are sorted
// and appended after those of earlier sources.
void collectFolder(const fs::path& folder, bool includeSubfolders, const std::vector<std::string>& masks,
                   std::vector<std::string>& files) {
    std::vector<std::string> found;
    std::error_code error;
    auto take = [&](const fs::directory_entry& entry) {
        std::error_code statusError;
        // The error_code overload skips an entry whose status cannot be read instead of throwing.
        if (entry.is_regular_file(statusError) && matchesAnyMask(entry.path().filename().string(), masks))
            found.push_back(entry.path().string());
    };
    if (includeSubfolders) {
        // The default options do not descend through links to folders.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
            take(*it);
    } else {
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error))
            take(*it);
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

std::string systemError() { return base::fileErrorText(errno); }

// Copies a file into a writer with the lines inserted (see InsertLines).
class LineInsertion {
public:
    LineInsertion(const InsertionOptions& options, base::OutputFile& out) : m_options(options), m_out(out) {
        // Each inserted line ends with CRLF.
        for (const std::string& line : options.lines) {
            m_inserted += line;
            m_inserted += "\r\n";
        }
        m_firstFieldPending = options.raiseHeaderCount && options.line > 1;
        if (options.line <= 1)
            insert();
    }

    void take(const char* data, std::size_t size) {
        std::size_t pos = 0;
        while (pos < size) {
            if (m_insertedDone) {
                emit(data + pos, size - pos);
                return;
            }
            if (m_firstFieldPending) {
                pos += takeFirstField(data + pos, size - pos);
                continue;
            }
            const void* lineEnd = std::memchr(data + pos, '\n', size - pos);
            // A chunk without a newline is a line that goes on in the next read.
            if (!lineEnd) {
                emit(data + pos, size - pos);
                return;
            }
            const std::size_t through = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - data) + 1;
            emit(data + pos, through - pos);
            pos = through;
            ++m_lineNumber;
            if (m_lineNumber >= m_options.line)
                insert();
        }
    }

    // A file with fewer lines than options.line gets the block at its end, after a CRLF if its
    // last byte was not a newline; a first field still pending at end of file is written first.
    void finish() {
        if (m_firstFieldPending)
            writeFirstField();
        if (!m_insertedDone) {
            if (m_anyWritten && m_lastByte != '\n')
                emit("\r\n", 2);
            insert();
        }
    }

private:
    // Gathers line 1 up to its first tab or line end; returns the bytes used.
    std::size_t takeFirstField(const char* data, std::size_t size) {
        std::size_t used = 0;
        // Stops at a tab or line end, or once the field has grown past 64 bytes, which marks it as
        // no number.
        while (used < size && data[used] != '\t' && data[used] != '\r' && data[used] != '\n' &&
               m_firstField.size() <= kMaxFirstFieldBytes) {
            m_firstField += data[used];
            ++used;
        }
        // A chunk that ends inside the field leaves it pending, and the next take goes on
        // gathering. The delimiter is not consumed and passes through as ordinary line content.
        if (used < size)
            writeFirstField();
        return used;
    }

    void writeFirstField() {
        m_firstFieldPending = false;
        std::int32_t nameLine = 0;
        // Example: field "12" with 3 inserted lines becomes "15". A field that is not a number, or
        // a sum above the int32 maximum, is written back as read.
        if (m_firstField.size() <= kMaxFirstFieldBytes && base::parseInteger(m_firstField, nameLine)) {
            const long long value = static_cast<long long>(nameLine) + static_cast<long long>(m_options.lines.size());
            if (value <= std::numeric_limits<std::int32_t>::max()) {
                const std::string text = std::to_string(value);
                emit(text.data(), text.size());
                return;
            }
        }
        emit(m_firstField.data(), m_firstField.size());
    }

    void insert() {
        m_insertedDone = true;
        emit(m_inserted.data(), m_inserted.size());
    }

    void emit(const char* data, std::size_t size) {
        if (size == 0)
            return;
        m_out.write(std::string_view(data, size));
        m_anyWritten = true;
        // The last byte lets finish tell whether the file ended with a newline.
        m_lastByte = data[size - 1];
    }

    const InsertionOptions& m_options;
    base::OutputFile& m_out;
    std::string m_inserted;
    std::string m_firstField;
    bool m_firstFieldPending = false;
    bool m_insertedDone = false;
    bool m_anyWritten = false;
    char m_lastByte = 0;
    long long m_lineNumber = 1;
};

int percentOf(std::size_t done, std::size_t count) {
    // An empty list counts as done. Example: 3 of 8 gives 37.
    return count == 0 ? 100 : static_cast<int>(done * 100 / count);
}

bool samePath(const std::string& a, const std::string& b) {
    std::error_code error;
    // equivalent needs both paths to exist; otherwise the weakly canonical forms are compared,
    // which covers a target not yet created.
    if (fs::equivalent(a, b, error))
        return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error) && !error;
}

std::vector<FileProblem> missingAsSkipped(const RunFiles& files) {
    std::vector<FileProblem> skipped;
    for (const std::string& source : files.missingSources)
        skipped.push_back({source, "no such file or folder"});
    return skipped;
}

// The file a run is at, as its progress label, and the run's percentage.
void showFileProgress(base::Progress* progress, const std::string& file, int percent) {
    if (progress == nullptr)
        return;
    progress->ShowProgress(file, 100);
    progress->StepProgress(percent);
}

} // namespace

// status follows links. Anything neither a regular file nor a folder, including a path whose
// status cannot be read, goes into missingSources.
RunFiles CollectRunFiles(const std::vector<std::string>& sources, bool includeSubfolders,
                         const std::vector<std::string>& masks) {
    RunFiles run;
    for (const std::string& source : sources) {
        std::error_code error;
        const fs::file_status status = fs::status(source, error);
        if (fs::is_regular_file(status))
            run.files.push_back(source);
        else if (fs::is_directory(status))
            collectFolder(source, includeSubfolders, masks, run.files);
        else
            run.missingSources.push_back(source);
    }
    return run;
}

// Example: "a.b" gives "a.KVX", or "ab.KVX" when the old extension is kept.
std::string KvxOutputName(std::string_view fileName, bool keepOldExtension) {
    // The name is cut at its first dot; the old extension may stay, without its dot.
    const std::string_view name = base::fileNameOf(fileName);
    const std::string_view extension = base::extensionOf(name, base::ExtensionDot::First);
    std::string output(base::withoutExtension(name, base::ExtensionDot::First));
    if (keepOldExtension && !extension.empty())
        output += extension.substr(1);
    return output + ".KVX";
}

// Leading slashes are stripped so the absolute path nests under newRoot; if absolute fails, the
// source is used as given.
std::string InsertionTargetPath(const std::string& source, const std::string& newRoot) {
    std::error_code error;
    std::string absolute = fs::absolute(source, error).lexically_normal().string();
    if (error)
        absolute = source;
    std::size_t start = 0;
    while (start < absolute.size() && absolute[start] == '/')
        ++start;
    return base::withTrailingSlash(newRoot) + absolute.substr(start);
}

base::Result<void> InsertLines(const std::string& source, const std::string& target,
                               const InsertionOptions& options) {
    const int descriptor = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return base::Error{"cannot read " + source + ": " + systemError(), 0};
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat status {};
    // Only regular files are read; a folder or device is rejected.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return base::Error{"cannot read " + source + ": not a file", 0};

    // A test written over itself, or over an earlier copy, keeps its permission bits.
    base::OutputFile out(target);
    if (base::Result<void> opened = out.open(); !opened)
        return opened;
    LineInsertion insertion(options, out);
    std::vector<char> buffer(kReadBytes);
    std::uint64_t offset = 0;
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // offset reports how many bytes were read before the failure.
            return base::Error{"cannot read " + source + ": " + systemError(), offset};
        }
        if (got == 0)
            break;
        insertion.take(buffer.data(), static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
    }
    insertion.finish();
    // The output is committed only after finish has written any pending field and the block.
    return out.commit();
}

// Progress is shown before each file, as the share of files already done. The single holder is
// refilled by Fill for each file.
RunReport RunKvxConversion(const RunFiles& files, const std::string& projectPath, bool keepOldExtension,
                           const testdata::LoadingSettings& loading, base::Progress* progress) {
    RunReport report;
    report.skipped = missingAsSkipped(files);
    documents::TDocmaster holder;
    for (std::size_t i = 0; i < files.files.size(); ++i) {
        const std::string& file = files.files[i];
        showFileProgress(progress, file, percentOf(i, files.files.size()));
        const fs::path sourcePath(file);
        const std::string output =
            (sourcePath.parent_path() / KvxOutputName(sourcePath.filename().string(), keepOldExtension)).string();
        if (const base::Result<void> usable = base::checkOutputFile(output, std::vector<std::string>{file}); !usable) {
            report.skipped.push_back({file, usable.error().message});
            continue;
        }
        // A project read failure ends the whole run, with the file and the offset where reading
        // stopped recorded in stop.
        const base::Result<void> projectRead = holder.Fill(projectPath, {file}, loading);
        if (!projectRead.ok()) {
            report.stopped = true;
            report.stop = {file, "reading the project " + projectPath + " stopped at " +
                                     pageframework::ObjectRecordDump::formatOffset(projectRead.error().offset) +
                                     ": " + projectRead.error().message};
            break;
        }
        if (holder.HolderTestSet().TestCount() == 0) {
            report.skipped.push_back({file, "no test loaded from it"});
            continue;
        }
        if (const base::Result<void> written = holder.Write(output); !written) {
            report.stopped = true;
            report.stop = {file, written.error().message};
            break;
        }
        ++report.written;
        report.outputs.push_back(output);
    }
    if (progress != nullptr && !report.stopped)
        progress->StepProgress(100);
    return report;
}

// Failures never stop this run; each one becomes a skipped entry, and progress is shown after each
// file.
RunReport RunInsertion(const RunFiles& files, const InsertionOptions& options, const std::string& newRoot,
                       base::Progress* progress) {
    RunReport report;
    report.skipped = missingAsSkipped(files);
    for (std::size_t i = 0; i < files.files.size(); ++i) {
        const std::string& file = files.files[i];
        std::string target;
        std::error_code error;
        if (newRoot.empty()) {
            // A link is followed, so that the file it names is the one replaced.
            target = fs::canonical(file, error).string();
            if (error)
                target = file;
        } else {
            target = InsertionTargetPath(file, newRoot);
        }
        base::Result<void> result;
        // Guards against a root that maps back onto the file. Example: newRoot "/" with source
        // "/a/t.txt" gives the target "/a/t.txt".
        if (!newRoot.empty() && samePath(file, target)) {
            result = base::Error{"the new path " + target + " is the file itself", 0};
        } else {
            if (!newRoot.empty())
                fs::create_directories(fs::path(target).parent_path(), error);
            if (const base::Result<void> usable = base::checkOutputFile(target); !usable)
                result = usable.error();
            else
                result = InsertLines(file, target, options);
        }
        if (result.ok()) {
            ++report.written;
            report.outputs.push_back(target);
        } else {
            report.skipped.push_back({file, result.error().message});
        }
        showFileProgress(progress, file, percentOf(i, files.files.size()));
    }
    if (progress != nullptr)
        progress->StepProgress(100);
    return report;
}

} // namespace kvx::tools
