/*
 * Runs the convert, normalize and load commands in-process, with info and build used for
 * comparison, on copies of example test files. It checks exit status, the messages on both streams
 * and the files left on disk. The fixture copies four example files into a randomly named
 * temporary folder in SetUp and removes the folder in TearDown, so each test can write beside its
 * inputs. run forwards to runCommand together with the decimal separator, which defaults to '.'.
 * The refusal tests are tables of cases that must also leave their input unchanged and create no
 * output.
 */
#include "cli/Commands.h"

#include "CommandSupport.h"

#include "tools/TModellocaricamento.h"

#include "documents/DocumentFile.h"
#include "graphs/TWPGraph.h"

#include "base/Separators.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using kvx::cli::testing::CommandOutcome;

// Example inputs live two levels above the test data folder. The trailing slash lets file names be
// appended directly.
const std::string kExamples = std::string(KVX_TEST_DATA) + "/../../examples/";
const std::string kTests = std::string(KVX_TEST_DATA) + "/tests/";

// The separator travels to runCommand with the arguments; only the normalize test changes it from
// '.'.
CommandOutcome run(kvx::cli::testing::Command command, const std::vector<std::string>& args, char separator = '.') {
    return kvx::cli::testing::runCommand(command, args, separator);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string readText(const std::string& path) {
    // Binary mode keeps "\r\n" intact, so line ends are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::string& path, const std::string& text) {
    // trunc replaces any earlier content; binary mode writes "\r\n" exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class ToolCommands : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // Two random_device draws are joined into the folder name so that concurrent runs are
        // unlikely to share a folder.
        m_folder = fs::temp_directory_path() / ("kvx-toolcmd-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(m_folder);
        for (const char* name : {"prova1.txt", "prova2.txt", "prova3.txt", "prova-virgola.txt"})
            fs::copy_file(kExamples + name, m_folder / name);
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

TEST_F(ToolCommands, EveryCommandHasHelp) {
    // Each command must accept both spellings of help, exit 0 and print its usage line.
    for (auto command : {&kvx::cli::runConvert, &kvx::cli::runNormalize, &kvx::cli::runLoad})
        for (const char* option : {"--help", "-h"}) {
            SCOPED_TRACE(option);
            const CommandOutcome outcome = run(command, {option});
            EXPECT_EQ(outcome.status, 0);
            EXPECT_TRUE(contains(outcome.out, "usage: kvxreader "));
        }
}

TEST_F(ToolCommands, ConvertWritesDocumentsWithProgressAndListsSkippedFiles) {
    const CommandOutcome outcome =
        run(kvx::cli::runConvert, {path("prova1.txt"), path("missing.txt"), path("prova2.txt"), path("prova3.txt"),
                                   "--project", kExamples + "pompa-due-pagine.CPF"});
    EXPECT_EQ(outcome.status, 1);
    // The missing file is left out of the progress count: three files give 100*i/3 truncated, so
    // 0%, 33% and 66%, then 100% at the end, rather than steps of 25%.
    for (const std::string& line : {"Prova: " + path("prova1.txt") + " 0%\n", "Prova: " + path("prova2.txt") + " 33%\n",
                                    "Prova: " + path("prova3.txt") + " 66%\n", std::string("100%\n")})
        EXPECT_TRUE(contains(outcome.err, line)) << line << outcome.err;
    const std::size_t end = outcome.err.find("Processo terminato!");
    ASSERT_NE(end, std::string::npos);
    // The skipped file is reported only after the closing "Processo terminato!" line.
    EXPECT_GT(outcome.err.find("skipped " + path("missing.txt")), end);
    // Each output lies beside its input, with the extension replaced by upper-case KVX.
    for (const char* name : {"prova1.KVX", "prova2.KVX", "prova3.KVX"})
        EXPECT_TRUE(fs::exists(path(name))) << name;
    EXPECT_TRUE(contains(outcome.out, "wrote " + path("prova2.KVX")));
}

TEST_F(ToolCommands, ConvertRefusesWhatItCannotRun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Each case gives the arguments, the expected status and a fragment of stderr. Argument errors
    // give 2, while a project file that cannot be found gives 1.
    const Case cases[] = {
        {"no source", {"--project", kExamples + "pompa-due-pagine.CPF"}, 2, "alcun file da convertire"},
        {"no project", {path("prova1.txt")}, 2, "alcun modello di configurazione"},
        {"missing project", {path("prova1.txt"), "--project", path("none.CPF")}, 1, "none.CPF not found"},
        {"no lines", {path("prova1.txt"), "--insert-at", "2"}, 2, "Non è stata aggiunta alcuna riga!"},
        {"line 0", {path("prova1.txt"), "--insert-at", "0", "--line", "A"}, 2, "999999"},
        {"both forms", {path("prova1.txt"), "--insert-at", "2", "--line", "A", "--project", "x.CPF"}, 2, "not both"},
    };
    // No refusal may alter the input or leave a prova1.KVX behind; both are checked after the
    // whole table has run.
    const std::string before = readText(path("prova1.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandOutcome outcome = run(kvx::cli::runConvert, c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
    }
    EXPECT_EQ(readText(path("prova1.txt")), before);
    EXPECT_FALSE(fs::exists(path("prova1.KVX")));
}

TEST_F(ToolCommands, ConvertInsertsLinesInPlaceOrBelowANewRoot) {
    const std::string original = readText(path("prova2.txt"));
    // The source is the whole folder; the upper-case mask PROVA2.* still selects prova2.txt. The
    // tab inside "Linea\t2" reaches the command as a real tab character.
    CommandOutcome outcome = run(kvx::cli::runConvert, {m_folder.string(), "--mask", "PROVA2.*", "--insert-at", "2",
                                                        "--line", "Linea\t2", "--new-root", path("out")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Under --new-root the copy keeps the input's full folder path below the new root, for example
    // out/tmp/kvx-toolcmd-.../prova2.txt.
    const std::string copied = readText(path("out") + m_folder.string() + "/prova2.txt");
    // Without --no-raise-header-count the copy's leading field reads 6.
    EXPECT_EQ(copied.substr(0, 2), "6\t");
    EXPECT_TRUE(contains(copied, "\r\nLinea\t2\r\nData\t"));
    // With --new-root the input itself stays untouched.
    EXPECT_EQ(readText(path("prova2.txt")), original);

    outcome = run(kvx::cli::runConvert,
                  {path("prova2.txt"), "--insert-at", "1", "--line", "A", "--no-raise-header-count"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(readText(path("prova2.txt")), "A\r\n" + original);
}

TEST_F(ToolCommands, NormalizeWritesTheNrmUnderEitherSeparator) {
    // The same run is made with each separator, given both to runCommand and as
    // --decimal-separator.
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        const CommandOutcome outcome =
            run(kvx::cli::runNormalize,
                {path("prova-virgola.txt"), "--channel", "Tempo", "--channel", "2", "--channel", "Portata[l/min]",
                 "--points", "5", "-o", path("risultato.txt"), "--decimal-separator", std::string(1, separator)},
                separator);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(contains(outcome.err, "Prova: " + path("prova-virgola.txt")));
        // The -o name keeps its stem, and the extension becomes NRM.
        const std::string written = readText(path("risultato.NRM"));
        // The expected head is a count of 3, a blank line, the names with units split off, the
        // units, another blank line, and then the first value 0.
        const std::string head = "3\r\n\r\nTempo\tPressione\tPortata\t\r\ns\tbar\tl/min\t\r\n\r\n0\t";
        EXPECT_EQ(written.substr(0, head.size()), head);
        // 120 data rows give 120 points; X runs from 0 to its maximum.
        EXPECT_TRUE(contains(outcome.out, "120 rows, 3 channels")) << outcome.out;
        // The other separator character must never appear anywhere in the written file.
        EXPECT_EQ(written.find(separator == '.' ? ',' : '.'), std::string::npos);
    }
}

TEST_F(ToolCommands, NormalizeRefusalsNameTheirCause) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Both bounds of --points are probed, 0 and 10000001, each against the range 1 to 10000000. A
    // text channel is reported with its bracketed unit and the line of the first non-number.
    const Case cases[] = {
        {"text channel", {path("prova1.txt"), "--channel", "0", "--channel", "Fase", "-o", path("r")}, 1,
         "channel \"Fase[-]\", line 8: \"Avvio\" is not a number"},
        {"unknown channel", {path("prova1.txt"), "--channel", "0", "--channel", "Nulla", "-o", path("r")}, 1,
         "no channel \"Nulla\""},
        {"no point", {path("prova1.txt"), "--channel", "0", "--channel", "2", "--points", "0", "-o", path("r")}, 2,
         "1 to 10000000"},
        {"too many points",
         {path("prova1.txt"), "--channel", "0", "--channel", "2", "--points", "10000001", "-o", path("r")}, 2,
         "1 to 10000000"},
        {"output is the test", {path("prova1.NRM"), "--channel", "0", "--channel", "2", "-o", path("prova1.NRM")},
         1, "it is the input file"},
        {"missing test", {path("none.txt"), "--channel", "0", "--channel", "2", "-o", path("r")}, 1, "not found"},
        {"one channel", {path("prova1.txt"), "--channel", "0", "-o", path("r")}, 2, "at least one channel"},
    };
    // A real prova1.NRM is created so that the output-is-input case has a file whose bytes must
    // survive.
    fs::copy_file(path("prova1.txt"), path("prova1.NRM"));
    const std::string before = readText(path("prova1.NRM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandOutcome outcome = run(kvx::cli::runNormalize, c.args);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
    }
    EXPECT_EQ(readText(path("prova1.NRM")), before);
    // With -o r every successful case would have written r.NRM, so its absence shows that all
    // cases were refused.
    EXPECT_FALSE(fs::exists(path("r.NRM")));
}

TEST_F(ToolCommands, LoadPrintsAsInfoDoesAndNamesTestsTheModelDoesNotFit) {
    // The positions are number pairs; the error message below reports NamesPos as "names position
    // (1, 5)".
    kvx::tools::TModellocaricamento model;
    model.Mask = "txt";
    model.NamesPos = {1, 5};
    model.UnitsPos = {1, 6};
    model.ValuesPos = {1, 8};
    ASSERT_TRUE(model.WriteModel(path("pompa.WHF")));
    // A two-line file, too short for a names position of (1, 5).
    writeText(path("short.txt"), "5\tcorto\r\nTempo\r\n");

    const CommandOutcome info = run(kvx::cli::runInfo, {path("prova1.txt")});
    CommandOutcome loaded = run(kvx::cli::runLoad, {"--model", path("pompa.WHF"), path("prova1.txt")});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    // For a file the model fits, load prints exactly what info prints.
    EXPECT_EQ(loaded.out, info.out);

    loaded = run(kvx::cli::runLoad, {"--model", path("pompa.WHF"), path("short.txt"), path("prova2.txt")});
    // One file that does not fit makes the status 1, but the other file is still loaded. It is
    // listed as test 0, since numbering counts only the tests that loaded.
    EXPECT_EQ(loaded.status, 1);
    EXPECT_TRUE(contains(loaded.err, path("short.txt") + ": the loading model's names position (1, 5) lies past "
                                                         "the end of the file (2 lines)"))
        << loaded.err;
    EXPECT_TRUE(contains(loaded.out, "test 0: " + path("prova2.txt")));

    loaded = run(kvx::cli::runLoad, {"--model", path("pompa.WHF"), path("prova1.txt"), path("prova2.txt"), "-o",
                                     path("doc.KVX"), "--project", kExamples + "pompa-due-pagine.CPF"});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_TRUE(contains(loaded.out, "2 tests, 2 pages")) << loaded.out;
    // Byte 0 is the signature's length byte, so bytes 1 to 16 hold the signature.
    EXPECT_EQ(readText(path("doc.KVX")).substr(1, 16), "Doc_Version_0.82");
    // The tests the model loads make the document build makes of them.
    const CommandOutcome built = run(kvx::cli::runBuild, {path("prova1.txt"), path("prova2.txt"), "--project",
                                                          kExamples + "pompa-due-pagine.CPF", "-o", path("built.KVX")});
    ASSERT_EQ(built.status, 0) << built.err;
    // Load with a project and build must produce byte-identical documents from the same inputs.
    EXPECT_EQ(readText(path("doc.KVX")), readText(path("built.KVX")));

    // Without any project the document gets one empty graph page, not the
    // first look that build makes.
    loaded = run(kvx::cli::runLoad, {"--model", path("pompa.WHF"), path("prova1.txt"), "-o", path("bare.KVX")});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_TRUE(contains(loaded.out, "1 test, 1 page")) << loaded.out;
    const kvx::documents::DocumentReadOutcome bare = kvx::documents::ReadDocument(path("bare.KVX"));
    ASSERT_EQ(bare.status, kvx::documents::DocumentReadStatus::Opened);
    ASSERT_EQ(bare.document->PageBox.PageCount(), 1);
    const kvx::documents::TWPPage& page = *bare.document->PageBox.PageAt(0);
    ASSERT_NE(page.Graph(), nullptr);
    EXPECT_EQ(page.pagename, "Nuova pagina");
    // A new graph's own two Y axes, not one per numeric channel of the test.
    EXPECT_EQ(page.Graph()->YAxes().size(), 2u);

    // If any input fails to load, no document file is written.
    loaded = run(kvx::cli::runLoad, {"--model", path("pompa.WHF"), path("short.txt"), "-o", path("bad.KVX")});
    EXPECT_EQ(loaded.status, 1);
    EXPECT_FALSE(fs::exists(path("bad.KVX")));

    std::string damaged = readText(path("pompa.WHF"));
    // Changing a single byte near the start of the model file is enough for it to be rejected as
    // incompatible.
    damaged[3] = 'x';
    writeText(path("damaged.WHF"), damaged);
    loaded = run(kvx::cli::runLoad, {"--model", path("damaged.WHF"), path("prova1.txt")});
    EXPECT_EQ(loaded.status, 1);
    EXPECT_TRUE(contains(loaded.err, "File non compatibile!"));
}

} // namespace
