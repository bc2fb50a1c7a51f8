#include "remote/CommandHandler.h"

#include "remote/Protocol.h"

#include "base/FileNames.h"
#include "shell/TraceLog.h"

namespace kvx::remote {

namespace {

// The text of one request with its ETX, consumed field by field.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : m_buffer(text) { m_buffer += kEtx; }

    // The text before the first STX (empty without one), cut to 255
    // characters; everything up to and including that STX is removed.
    std::string takeCommand() {
        const std::size_t stx = m_buffer.find(kStx);
        if (stx == std::string::npos)
            return {};
        std::string command = m_buffer.substr(0, std::min(stx, kMaxCommandLength));
        m_buffer.erase(0, stx + 1);
        return command;
    }
    // The text before the next STX, removed with it; empty (and nothing
    // removed) when no STX is left.
    std::string takeField() {
        const std::size_t stx = m_buffer.find(kStx);
        if (stx == std::string::npos)
            return {};
        std::string field = m_buffer.substr(0, stx);
        m_buffer.erase(0, stx + 1);
        return field;
    }
    // The text before the next STX, nothing removed; empty without one.
    std::string lastField() const {
        const std::size_t stx = m_buffer.find(kStx);
        return stx == std::string::npos ? std::string() : m_buffer.substr(0, stx);
    }
    // The text before the ETX.
    std::string textBeforeEtx() const { return m_buffer.substr(0, m_buffer.find(kEtx)); }
    bool hasStx() const { return m_buffer.find(kStx) != std::string::npos; }

private:
    std::string m_buffer;
};

} // namespace

bool CommandHandler::exists(const std::string& path) {
    // A NUL would end the path the system sees before the text checked.
    return !path.empty() && path.find('\0') == std::string::npos && m_host.fileExists(path);
}

HandledMessage CommandHandler::handleMessage(std::string_view text) {
    FieldReader fields(text);
    const std::optional<Command> command = lookUpCommand(fields.takeCommand());
    HandledMessage handled;
    if (!command) {
        handled.reply = unknownCommandReply();
        return handled;
    }
    switch (*command) {
    case Command::CFG: {
        std::vector<std::string> names = m_host.listProjects();
        // A name holding a framing byte would break the reply apart.
        std::erase_if(names, [](const std::string& name) {
            return name.find(kStx) != std::string::npos || name.find(kEtx) != std::string::npos;
        });
        handled.reply = projectListReply(m_host.projectsFolder(), names);
        break;
    }
    case Command::PDF: {
        PdfJob job;
        job.testPath = fields.takeField();
        job.outputPath = fields.takeField();
        job.projectPath = fields.lastField();
        const std::string_view outputName = base::fileNameOf(job.outputPath);
        if (!exists(job.testPath)) {
            handled.reply = missingTestReply();
            m_host.trace(shell::kTraceError, "PDF test not found: " + job.testPath);
        } else if (!exists(job.projectPath)) {
            handled.reply = missingProjectReply();
            m_host.trace(shell::kTraceError, "PDF project not found: " + job.projectPath);
        } else if (outputName.empty() || !isValidFileName(outputName)) {
            // An empty name could never be written: refused rather than
            // accepted for an output that never comes.
            handled.reply = invalidOutputNameReply();
            m_host.trace(shell::kTraceError, "PDF output name not valid: " + job.outputPath);
        } else {
            handled.reply = acceptedReply(Command::PDF);
            handled.job = std::move(job);
        }
        break;
    }
    case Command::KVX: {
        KvxJob job;
        job.testPath = fields.takeField();
        job.projectPath = fields.lastField();
        if (!exists(job.testPath)) {
            handled.reply = missingTestReply();
            m_host.trace(shell::kTraceError, "KVX test not found: " + job.testPath);
        } else if (!exists(job.projectPath)) {
            handled.reply = missingProjectReply();
            m_host.trace(shell::kTraceError, "KVX project not found: " + job.projectPath);
        } else {
            job.documentPath = documentPathForTest(job.testPath);
            handled.reply = acceptedReply(Command::KVX);
            handled.job = std::move(job);
        }
        break;
    }
    case Command::OPN:
        handled.job = OpenJob{fields.textBeforeEtx()};
        break;
    case Command::PRN: {
        PrintJob job;
        if (!fields.hasStx()) {
            job.testPath = fields.textBeforeEtx();
        } else {
            job.testPath = fields.takeField();
            job.projectPath = fields.textBeforeEtx();
        }
        handled.job = std::move(job);
        break;
    }
    }
    return handled;
}

} // namespace kvx::remote
