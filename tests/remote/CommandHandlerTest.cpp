/*
 * Feeds raw request strings to CommandHandler::handleMessage and compares the framed reply and the
 * resulting job for each. A FakeHost supplies the existing paths and project names that decide
 * which files are found. A reply is the keyword in upper case, STX-separated fields, ETX and CR
 * LF; OPN and PRN get no reply, only a job. describe flattens the job variant to one line so that
 * tables can hold the expected job as text.
 */
#include "remote/CommandHandler.h"
#include "remote/Protocol.h"

#include "FakeHost.h"

#include <gtest/gtest.h>

using namespace kvx::remote;
using kvx::remote::testing::FakeHost;

namespace {

// STX as a one-character string, for building requests by concatenation.
const std::string kStxText(1, kStx);

// Joins fields with STX: fields("PDF", "a", "") == "PDF" STX "a" STX "".
std::string fields(std::initializer_list<std::string> parts) {
    std::string text;
    bool first = true;
    for (const std::string& part : parts) {
        // The separator goes before every part but the first, so an empty last part leaves a
        // trailing STX, which the PDF and KVX cases need to close their last field.
        if (!first)
            text += kStx;
        text += part;
        first = false;
    }
    return text;
}

// A job as text, to compare in tables.
std::string describe(const std::optional<JobRequest>& job) {
    if (!job)
        return "none";
    if (auto* kvx = std::get_if<KvxJob>(&*job))
        return "KVX " + kvx->testPath + " | " + kvx->projectPath + " -> " + kvx->documentPath;
    if (auto* pdf = std::get_if<PdfJob>(&*job))
        return "PDF " + pdf->testPath + " | " + pdf->projectPath + " -> " + pdf->outputPath;
    if (auto* open = std::get_if<OpenJob>(&*job))
        return "OPN " + open->testPath;
    // Any job that is none of the other three is read as PrintJob; std::get throws if the variant
    // holds something else.
    const auto& print = std::get<PrintJob>(*job);
    return "PRN " + print.testPath + " | " + print.projectPath;
}

} // namespace

TEST(CommandHandler, AnswersEveryCommandByteForByte) {
    FakeHost host;
    host.existing = {"/t/prova.txt", "/t/prova", "/p/pompa.CPF"};
    host.projects = {"pompa.CPF", "vuoto.cpf"};
    CommandHandler handler(host);

    // As the cases below use them, ERR 1 is an unusable request, 2 a missing test file or no
    // fields, 3 a missing project or one not closed by STX, and 4 a bad output file name. Only the
    // first has no STX before ETX.
    const std::string err1 = "ERR\x02" "1\x03\r\n";
    const std::string err2 = "ERR\x02" "2\x02\x03\r\n";
    const std::string err3 = "ERR\x02" "3\x02\x03\r\n";
    const std::string err4 = "ERR\x02" "4\x02\x03\r\n";
    // Project names follow the configuration folder in the order the host lists them, each closed
    // by STX.
    const std::string cfg = "CFG\x02/install/Configurazioni/\x02pompa.CPF\x02vuoto.cpf\x02\x03\r\n";
    struct Case { std::string name; std::string request; std::string reply; std::string job; };
    // Keywords match regardless of case but must be exact, so a leading blank or extra characters
    // give ERR 1. The test file is checked before the project, so a missing test wins. KVX derives
    // the document path from the test path, replacing the extension with .KVX or appending it when
    // there is no dot. OPN takes everything after the first STX as its path. The NUL case builds
    // its string with an explicit length so that the NUL stays in it.
    const Case cases[] = {
        {"empty read", "", err1, "none"},
        {"keyword without STX", "CFG", err1, "none"},
        {"CFG", fields({"CFG", ""}), cfg, "none"},
        {"cfg lower case, rest ignored", fields({"cfg", "x", "y"}), cfg, "none"},
        {"unknown keyword", fields({"XYZ", ""}), err1, "none"},
        {"keyword with a blank", fields({" CFG", ""}), err1, "none"},
        {"keyword over 255 characters", fields({"CFG" + std::string(300, 'G'), ""}), err1, "none"},
        {"PDF accepted", fields({"PDF", "/t/prova.txt", "/o/out.pdf", "/p/pompa.CPF", ""}), "PDF\x02" "1\x03\r\n",
         "PDF /t/prova.txt | /p/pompa.CPF -> /o/out.pdf"},
        {"pdf lower case", fields({"pdf", "/t/prova.txt", "/o/out.pdf", "/p/pompa.CPF", ""}), "PDF\x02" "1\x03\r\n",
         "PDF /t/prova.txt | /p/pompa.CPF -> /o/out.pdf"},
        {"PDF project ends at ETX", fields({"PDF", "/t/prova.txt", "/o/out.pdf", "/p/pompa.CPF"}), err3, "none"},
        {"PDF missing test", fields({"PDF", "/t/none.txt", "/o/out.pdf", "/p/pompa.CPF", ""}), err2, "none"},
        {"PDF missing test and project", fields({"PDF", "/t/none.txt", "/o/out.pdf", "/p/none.CPF", ""}), err2,
         "none"},
        {"PDF missing project", fields({"PDF", "/t/prova.txt", "/o/out.pdf", "/p/none.CPF", ""}), err3, "none"},
        {"PDF name starts with a blank", fields({"PDF", "/t/prova.txt", "/o/ out.pdf", "/p/pompa.CPF", ""}), err4,
         "none"},
        {"PDF name with a colon", fields({"PDF", "/t/prova.txt", "/o/a:b.pdf", "/p/pompa.CPF", ""}), err4, "none"},
        {"PDF empty file name", fields({"PDF", "/t/prova.txt", "/o/", "/p/pompa.CPF", ""}), err4, "none"},
        {"PDF no fields", fields({"PDF", ""}), err2, "none"},
        {"PDF test with NUL", fields({"PDF", std::string("/t/prova.txt\0x", 14), "/o/o.pdf", "/p/pompa.CPF", ""}),
         err2, "none"},
        {"KVX accepted", fields({"KVX", "/t/prova.txt", "/p/pompa.CPF", ""}), "KVX\x02" "1\x03\r\n",
         "KVX /t/prova.txt | /p/pompa.CPF -> /t/prova.KVX"},
        {"KVX test without a dot", fields({"kvx", "/t/prova", "/p/pompa.CPF", ""}), "KVX\x02" "1\x03\r\n",
         "KVX /t/prova | /p/pompa.CPF -> /t/prova.KVX"},
        {"KVX project ends at ETX", fields({"KVX", "/t/prova.txt", "/p/pompa.CPF"}), err3, "none"},
        {"KVX missing test", fields({"KVX", "/t/x.txt", "/p/pompa.CPF", ""}), err2, "none"},
        {"KVX missing project", fields({"KVX", "/t/prova.txt", "/p/x.CPF", ""}), err3, "none"},
        {"OPN", fields({"OPN", "/t/prova.txt"}), "", "OPN /t/prova.txt"},
        {"OPN keeps STX in the path", fields({"opn", "/t/a", "b"}), "", "OPN /t/a\x02" "b"},
        {"PRN test only", fields({"PRN", "/t/prova.txt"}), "", "PRN /t/prova.txt | "},
        {"PRN test and project", fields({"prn", "/t/prova.txt", "/p/pompa.CPF"}), "",
         "PRN /t/prova.txt | /p/pompa.CPF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // handleMessage returns both the reply and the optional job, so one call is checked for
        // both.
        const HandledMessage handled = handler.handleMessage(c.request);
        EXPECT_EQ(handled.reply, c.reply);
        EXPECT_EQ(describe(handled.job), c.job);
    }
}

TEST(CommandHandler, EmptyProjectsFolderAndNamesThatWouldBreakTheFrame) {
    FakeHost host;
    CommandHandler handler(host);
    // An empty project list still sends the folder field closed by STX.
    EXPECT_EQ(handler.handleMessage("CFG" + kStxText).reply, "CFG\x02/install/Configurazioni/\x02\x03\r\n");
    host.projects = {"a\x02" "b.CPF", "ok.CPF", "c\x03.CPF"};
    // Names containing STX or ETX are dropped from the reply, since either would split or end the
    // frame early.
    EXPECT_EQ(handler.handleMessage("CFG" + kStxText).reply, "CFG\x02/install/Configurazioni/\x02ok.CPF\x02\x03\r\n");
}

TEST(CommandHandler, RefusedRequestsAreTraced) {
    FakeHost host;
    CommandHandler handler(host);
    // The refused request adds exactly one trace, made of ERR->, the reason and the path asked
    // for.
    handler.handleMessage(fields({"PDF", "/t/none.txt", "/o/o.pdf", "/p/p.CPF", ""}));
    ASSERT_EQ(host.traces.size(), 1u);
    EXPECT_EQ(host.traces[0], "ERR->PDF test not found: /t/none.txt");
}
