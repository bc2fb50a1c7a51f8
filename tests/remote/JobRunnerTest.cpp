/*
 * Tests for JobRunner over a FakeHost. Each fixture test makes a fresh temporary folder, starts
 * the runner's run loop on its own thread, submits jobs tied to a ConnectionJobs, and waits with
 * waitUntilIdle before checking output files and recorded host calls. The cases cover direct PDF
 * writing, copying a print driver's output only once its end mark is there, and never delivering
 * stale driver output. They also cover a newer PDF replacing a pending one on the same connection,
 * connections taking the driver in turn, the KVX document rules and a bounded submit queue.
 * SplitPdfHost and ReadAheadHost extend the host to test the parallel PDF writers.
 */
#include "remote/JobRunner.h"

#include "FakeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <condition_variable>
#include <thread>

using namespace kvx::remote;
using kvx::remote::testing::FakeHost;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as text; a missing file gives an empty string, which the comparisons then
// report as a mismatch.
std::string readText(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A runner on its own thread over a fake host in a fresh folder, with the
// print-queue waits shortened.
class JobRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the current test's name, so separate processes
        // and successive tests do not share files; remove_all first clears anything left by an
        // earlier run.
        folder = fs::temp_directory_path() / ("kvx-jobs-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        test = (folder / "prova.txt").string();
        project = (folder / "pompa.CPF").string();
        // Only these two paths exist for the host, so a job naming any other test or project finds
        // it missing; neither file is created on disk.
        host.existing = {test, project};
        // The driver output sits in its own subfolder, apart from the job outputs that some tests
        // count in the folder.
        host.outputFile = (folder / "driver" / "kvxremote.pdf").string();
        fs::create_directories(folder / "driver");
    }
    void TearDown() override {
        // The runner is stopped and its thread joined before the folder is removed, so no job is
        // still writing into it.
        stopRunner();
        fs::remove_all(folder);
    }
    void startRunner(JobTimings timings = {std::chrono::milliseconds(20), 10, std::chrono::milliseconds(5)}) {
        runner = std::make_unique<JobRunner>(host, timings);
        // run returns only after stop, so it runs on the fixture's thread, and stopRunner joins
        // that thread.
        thread = std::thread([this] { runner->run(); });
    }
    void stopRunner() {
        if (runner) {
            runner->stop();
            thread.join();
            runner.reset();
        }
    }
    // The ten-second bound makes a hung job fail the test instead of blocking it.
    bool idle() { return runner->waitUntilIdle(std::chrono::seconds(10)); }

    FakeHost host;
    fs::path folder;
    std::string test;
    std::string project;
    std::unique_ptr<JobRunner> runner;
    std::thread thread;
};

} // namespace

TEST_F(JobRunnerTest, DirectPdfIsWrittenAndAnExistingFileKept) {
    startRunner();
    ConnectionJobs connection;
    const std::string output = (folder / "out.pdf").string();
    runner->submit(PdfJob{test, output, project}, connection);
    ASSERT_TRUE(idle());
    EXPECT_EQ(readText(output), "%PDF-1.4 " + test + "\n%%EOF\n");

    // The output now exists with other content; a second identical job is expected to leave it
    // untouched.
    std::ofstream(output) << "kept";
    runner->submit(PdfJob{test, output, project}, connection);
    ASSERT_TRUE(idle());
    EXPECT_EQ(readText(output), "kept");
    // No temporary file is left beside the output.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    // Two entries, out.pdf and the driver folder, because prova.txt and pompa.CPF exist only in
    // host.existing.
    EXPECT_EQ(files, 2);   // out.pdf and the driver folder
}

TEST_F(JobRunnerTest, DriverOutputIsCopiedOnceComplete) {
    host.printer = "Stampante-PDF";
    // The driver writes its file in two steps, the end mark a few checks later.
    host.onPrint = [this](const std::string& printed, const std::string&) {
        // This first write has no %%EOF; the runner must not copy the file until the detached
        // thread has appended it, and the expected output below includes the mark.
        std::ofstream(host.outputFile) << "%PDF-1.4 " << printed << "\n";
        std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(70));
            std::ofstream(host.outputFile, std::ios::app) << "%%EOF\n";
        }).detach();
        return kvx::base::Result<void>();
    };
    startRunner();
    ConnectionJobs connection;
    const std::string output = (folder / "out.pdf").string();
    runner->submit(PdfJob{test, output, project}, connection);
    ASSERT_TRUE(idle());
    EXPECT_EQ(readText(output), "%PDF-1.4 " + test + "\n%%EOF\n");
    const std::vector<std::string> calls = host.recordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The queue job's title is kvxremote, and the print call is the only host call made, so no
    // writePdf happens for a named printer.
    EXPECT_EQ(calls[0], "print " + test + " " + project + " Stampante-PDF kvxremote");
}

TEST_F(JobRunnerTest, StaleDriverOutputIsNeverDelivered) {
    host.printer = "Stampante-PDF";
    const std::string output = (folder / "out.pdf").string();
    struct Case { const char* name; std::function<void()> arrange; };
    // Each case starts with a complete file from an earlier job at the driver path, so the runner
    // must not take that file as this job's output.
    const Case cases[] = {
        {"the print fails", [&] { host.onPrint = [](auto&, auto&) { return kvx::base::Result<void>(kvx::base::Error{"no queue", 0}); }; }},
        {"the driver writes nothing", [&] { host.onPrint = [](auto&, auto&) { return kvx::base::Result<void>(); }; }},
        {"the test is gone", [&] { host.existing.erase(test); }},
    };
    // Shorter timings make the failing cases end sooner.
    startRunner({std::chrono::milliseconds(5), 3, std::chrono::milliseconds(1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both host settings are reset before each arrange so that no case inherits the one
        // before.
        host.existing = {test, project};
        host.onPrint = nullptr;
        c.arrange();
        std::ofstream(host.outputFile) << "%PDF-1.4 an earlier job\n%%EOF\n";
        ConnectionJobs connection;
        runner->submit(PdfJob{test, output, project}, connection);
        ASSERT_TRUE(idle());
        EXPECT_FALSE(fs::exists(output));
        // Each failure is expected to leave at least one trace entry, and clearing them isolates
        // the next case.
        EXPECT_FALSE(host.traces.empty());
        host.traces.clear();
    }
}

TEST_F(JobRunnerTest, NewPdfOnTheSameConnectionRestartsItsJob) {
    host.printer = "Stampante-PDF";
    // The runner is built without starting run, so both jobs on the same connection are queued
    // before either begins; only the second output is expected to exist.
    runner = std::make_unique<JobRunner>(host, JobTimings{std::chrono::milliseconds(20), 10, std::chrono::milliseconds(5)});
    ConnectionJobs connection;
    const std::string first = (folder / "first.pdf").string();
    const std::string second = (folder / "second.pdf").string();
    runner->submit(PdfJob{test, first, project}, connection);
    runner->submit(PdfJob{test, second, project}, connection);
    thread = std::thread([this] { runner->run(); });
    ASSERT_TRUE(idle());
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

TEST_F(JobRunnerTest, PrintQueueJobsOfTwoConnectionsTakeTheDriverInTurn) {
    host.printer = "Stampante-PDF";
    const std::string otherTest = (folder / "altra.txt").string();
    host.existing.insert(otherTest);
    // The driver takes a few checks to finish each file.
    host.onPrint = [this](const std::string& printed, const std::string&) {
        // The shared driver file appears 50 ms after the print call. If both connections printed
        // at once, the later write would replace the earlier one and one output would name the
        // wrong test.
        std::thread([this, printed] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ofstream(host.outputFile) << "%PDF-1.4 " << printed << "\n%%EOF\n";
        }).detach();
        return kvx::base::Result<void>();
    };
    startRunner();
    ConnectionJobs a;
    ConnectionJobs b;
    const std::string outputA = (folder / "a.pdf").string();
    const std::string outputB = (folder / "b.pdf").string();
    runner->submit(PdfJob{test, outputA, project}, a);
    runner->submit(PdfJob{otherTest, outputB, project}, b);
    ASSERT_TRUE(idle());
    EXPECT_EQ(readText(outputA), "%PDF-1.4 " + test + "\n%%EOF\n");
    EXPECT_EQ(readText(outputB), "%PDF-1.4 " + otherTest + "\n%%EOF\n");
}

TEST_F(JobRunnerTest, KvxWritesTheDocumentButNeverOverItsTest) {
    startRunner();
    ConnectionJobs connection;
    runner->submit(KvxJob{test, project, (folder / "prova.KVX").string()}, connection);
    const std::string kvxNamedTest = (folder / "vecchia.KVX").string();
    std::ofstream(kvxNamedTest) << "test rows";
    // A KVX job whose document path is its own test: the expected calls contain no build for it,
    // and the file keeps its rows.
    runner->submit(KvxJob{kvxNamedTest, project, kvxNamedTest}, connection);
    runner->submit(OpenJob{test}, connection);
    runner->submit(PrintJob{test, project}, connection);
    ASSERT_TRUE(idle());
    EXPECT_EQ(readText(folder / "prova.KVX"), "document of " + test);
    EXPECT_EQ(readText(kvxNamedTest), "test rows");
    const std::vector<std::string> calls = host.recordedCalls();
    const std::vector<std::string> expected = {"build " + test + " " + project + " " + (folder / "prova.KVX").string(),
                                               "open " + test, "prn " + test + " " + project};
    // Calls on one connection come in submit order: build, then open, then print.
    EXPECT_EQ(calls, expected);
}

TEST_F(JobRunnerTest, SubmittingWaitsWhileTheQueueIsFull) {
    // No run thread yet and a queue limit of 2, so the first two submits fill the queue.
    runner = std::make_unique<JobRunner>(host, JobTimings{}, 2);
    ConnectionJobs connection;
    runner->submit(OpenJob{"1"}, connection);
    runner->submit(OpenJob{"2"}, connection);
    std::atomic<bool> third{false};
    std::thread producer([&] {
        runner->submit(OpenJob{"3"}, connection);
        third = true;
    });
    // The 50 ms give the producer time to reach submit, where it should still be blocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(third.load());
    // Starting run drains the queue, which makes room and lets the third submit return.
    thread = std::thread([this] { runner->run(); });
    producer.join();
    ASSERT_TRUE(idle());
    // Submit order is kept across the blocked submit.
    EXPECT_EQ(host.recordedCalls(), (std::vector<std::string>{"open 1", "open 2", "open 3"}));
}

namespace {

// A host whose direct PDFs are laid out on the job thread and written by
// the runner's writers; each writing waits (at most two seconds) until
// `overlap` writings run at once or the last of `total` has begun, and
// counts the most that ever ran at once.
class SplitPdfHost : public FakeHost {
public:
    // The number of writings each one waits for before it writes its file.
    int overlap = 2;
    std::condition_variable changed;
    int writing = 0;
    // The peak of writing, updated under mutex whenever a writing starts.
    int mostAtOnce = 0;
    std::thread::id preparedOn;
    bool release = false;
    int started = 0;
    // The default is large, so unless a test lowers it, only overlap or release ends a wait early.
    int total = 1000;

    kvx::base::Result<PdfWriting> preparePdf(const std::string& test, const std::string& project,
                                        const std::string& pdf) override {
        record("prepare " + test + " " + project);
        {
            std::lock_guard lock(mutex);
            // Stored under the lock because the test reads it under the same lock once the jobs
            // are done.
            preparedOn = std::this_thread::get_id();
        }
        // The returned PdfWriting holds the work that writes the file; the test expects it to run
        // on a writer thread, while preparePdf itself runs on the job thread.
        return PdfWriting([this, test, pdf]() -> kvx::base::Result<void> {
            {
                std::unique_lock lock(mutex);
                ++writing;
                ++started;
                mostAtOnce = std::max(mostAtOnce, writing);
                changed.notify_all();
                // Each writing is held until overlap writings run together, so mostAtOnce reaches
                // the writer count only if writers really run in parallel. started == total frees
                // a last group smaller than overlap: with total 9 and overlap 2, the ninth writing
                // starts alone and ends its wait because started reaches 9. The two-second limit
                // stops a runner that writes one at a time from hanging.
                changed.wait_for(lock, std::chrono::seconds(2), [this] {
                    return release || writing >= overlap || started == total;
                });
            }
            // The file is written outside the lock, so several writers can write at once.
            std::ofstream(pdf) << "%PDF-1.4 " << test << "\n%%EOF\n";
            std::lock_guard lock(mutex);
            --writing;
            return {};
        });
    }
};

} // namespace

TEST(JobRunnerWriters, PdfFilesAreWrittenSeveralAtOnceEachToItsOwnOutput) {
    const fs::path folder = fs::temp_directory_path() / ("kvx-writers-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // One writer, then three; each round checks that the peak equals the writer count exactly.
    for (const std::size_t writers : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(writers);
        SplitPdfHost host;
        host.overlap = static_cast<int>(writers);
        host.total = 9;
        // Queue limit 256, default timings, and the writer count as the fourth argument.
        JobRunner runner(host, {}, 256, writers);
        EXPECT_EQ(runner.pdfWriters(), writers);
        std::thread thread([&runner] { runner.run(); });
        // One connection per job, so no PdfJob replaces another before it runs.
        std::vector<ConnectionJobs> connections(9);
        for (int i = 0; i < 9; ++i) {
            const std::string test = (folder / ("prova" + std::to_string(i) + ".txt")).string();
            host.existing.insert(test);
            host.existing.insert("/p/pompa.CPF");
            const std::string output = (folder / (std::to_string(writers) + "-out" + std::to_string(i) + ".pdf")).string();
            runner.submit(PdfJob{test, output, "/p/pompa.CPF"}, connections[static_cast<std::size_t>(i)]);
        }
        ASSERT_TRUE(runner.waitUntilIdle(std::chrono::seconds(20)));
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(readText(folder / (std::to_string(writers) + "-out" + std::to_string(i) + ".pdf")),
                      "%PDF-1.4 " + (folder / ("prova" + std::to_string(i) + ".txt")).string() + "\n%%EOF\n");
        {
            std::lock_guard lock(host.mutex);
            // Equal, not only at most: with overlap equal to the writer count, the first writings
            // wait until the last writer joins them, so the peak is reached.
            EXPECT_EQ(host.mostAtOnce, static_cast<int>(writers));
            EXPECT_EQ(host.preparedOn, thread.get_id());   // the layout stays on the job thread
        }
        runner.stop();
        thread.join();
    }
    // Nothing but the outputs: no temporary file is left.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    // Nine outputs from each of the two rounds; the names carry the writer count, so the rounds do
    // not overwrite each other.
    EXPECT_EQ(files, 18);
    fs::remove_all(folder);
}

TEST(JobRunnerWriters, StopWhileWritersAreBusyEndsWithoutTemporaryFiles) {
    const fs::path folder = fs::temp_directory_path() / ("kvx-writers-stop-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    SplitPdfHost host;
    // total stays at 1000 and the overlap is never reached, so each writing blocks until release
    // or its two-second limit.
    host.overlap = 1000;   // every writing waits until released
    host.existing = {"/t/prova.txt", "/p/pompa.CPF"};
    JobRunner runner(host, {}, 256, 2);
    std::thread thread([&runner] { runner.run(); });
    std::vector<ConnectionJobs> connections(5);   // on one connection each PDF would replace the one before
    for (int i = 0; i < 5; ++i)
        runner.submit(PdfJob{"/t/prova.txt", (folder / ("out" + std::to_string(i) + ".pdf")).string(), "/p/pompa.CPF"},
                      connections[static_cast<std::size_t>(i)]);
    {
        std::unique_lock lock(host.mutex);
        // Waits until both writers are inside a writing, so stop arrives while they are busy.
        ASSERT_TRUE(host.changed.wait_for(lock, std::chrono::seconds(10), [&] { return host.writing == 2; }));
    }
    runner.stop();
    {
        std::lock_guard lock(host.mutex);
        // Set under the lock and then notified, so a waiting writer cannot miss the change.
        host.release = true;
    }
    host.changed.notify_all();
    thread.join();   // returns once the two busy writers are done
    // The two begun files are published; the rest were dropped unwritten.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().extension(), ".pdf") << entry.path();
        ++files;
    }
    // At most two, because the busy writings may finish; the other three jobs must produce
    // nothing, and the extension check finds no temporary file.
    EXPECT_LE(files, 2);
    fs::remove_all(folder);
}

namespace {

// A host that reads every test ahead: the work records where it ran, and
// the first one fails.
class ReadAheadHost : public SplitPdfHost {
public:
    std::vector<std::pair<std::string, std::thread::id>> readsAhead;
    bool failFirst = true;

    // Returns the work instead of doing it, so recording the running thread shows where the runner
    // reads ahead. The first run throws, yet all three outputs are still expected.
    std::function<void()> readAhead(const std::string& test) override {
        return [this, test] {
            std::lock_guard lock(mutex);
            readsAhead.emplace_back(test, std::this_thread::get_id());
            // exchange clears the flag as it reads it, so only the first run throws.
            if (std::exchange(failFirst, false))
                throw std::runtime_error("unreadable");
        };
    }
};

} // namespace

TEST(JobRunnerWriters, TestsAreReadAheadByTheWritersAndAFailedReadStopsNothing) {
    const fs::path folder = fs::temp_directory_path() / ("kvx-read-ahead-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ReadAheadHost host;
    host.overlap = 1;
    host.existing = {"/t/a.txt", "/t/b.txt", "/t/c.txt", "/p/pompa.CPF"};
    JobRunner runner(host, {}, 256, 2);
    std::thread thread([&runner] { runner.run(); });
    ConnectionJobs first;
    ConnectionJobs second;
    runner.submit(PdfJob{"/t/a.txt", (folder / "a.pdf").string(), "/p/pompa.CPF"}, first);
    // A KVX job between the two PDFs shows that KVX jobs are read ahead too.
    runner.submit(KvxJob{"/t/b.txt", "/p/pompa.CPF", (folder / "b.KVX").string()}, second);
    runner.submit(PdfJob{"/t/c.txt", (folder / "c.pdf").string(), "/p/pompa.CPF"}, second);
    ASSERT_TRUE(runner.waitUntilIdle(std::chrono::seconds(20)));
    EXPECT_TRUE(fs::exists(folder / "a.pdf"));
    EXPECT_TRUE(fs::exists(folder / "b.KVX"));
    EXPECT_TRUE(fs::exists(folder / "c.pdf"));
    {
        std::lock_guard lock(host.mutex);
        // One read-ahead per job, the failed one included.
        ASSERT_EQ(host.readsAhead.size(), 3u);
        std::vector<std::string> tests;
        for (const auto& [test, where] : host.readsAhead) {
            tests.push_back(test);
            EXPECT_NE(where, thread.get_id());                 // not on the job thread
            EXPECT_NE(where, std::this_thread::get_id());      // nor on the connection's
        }
        std::sort(tests.begin(), tests.end());  // two writers: either may record first
        EXPECT_EQ(tests, (std::vector<std::string>{"/t/a.txt", "/t/b.txt", "/t/c.txt"}));
    }
    runner.stop();
    thread.join();
    fs::remove_all(folder);
}
