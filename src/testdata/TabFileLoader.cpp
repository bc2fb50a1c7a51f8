#include "testdata/TabFileLoader.h"

#include "base/FileHelpers.h"

#include "testdata/DataRowWriter.h"
#include "testdata/TextLineReader.h"

#include "base/NumberText.h"
#include "base/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace kvx::testdata {

namespace {

// Filler for channels without a name or a unit.
constexpr const char* kMissingLabel = "?????";
// No test bench writes this many channels; a line with more fields is not a
// data row but damage, and a vector per field would cost far more memory
// than the line itself.
constexpr std::int64_t kMaxVectorCount = 65536;
// Progress is passed on in steps of about this many bytes of line text.
constexpr std::int64_t kProgressStepBytes = std::int64_t{1} << 20;

// Calls f(column, field) for every field of a line, columns 1-based, as long
// as f returns true.
template <class F>
void forEachField(std::string_view line, F&& f) {
    if (line.empty())
        return;
    const char* p = line.data();
    const char* end = p + line.size();
    int column = 1;
    for (;;) {
        const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
        if (!tab && p == end)
            return;  // no field after a final tab, none in an empty line
        const char* fieldEnd = tab ? tab : end;
        if (!f(column, std::string_view(p, static_cast<std::size_t>(fieldEnd - p))))
            return;
        if (!tab)
            return;
        p = tab + 1;
        ++column;
    }
}

bool isBlankField(std::string_view field) {
    // Trimming removes blanks and control characters at both ends.
    for (char c : field)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

void appendFields(std::string_view line, int firstColumn, std::vector<std::string>& texts) {
    forEachField(line, [&](int column, std::string_view field) {
        if (column >= firstColumn)
            texts.emplace_back(field);
        return true;
    });
}

void appendHeaderItems(std::string_view line, std::int64_t row, std::vector<std::string>& items) {
    forEachField(line, [&](int column, std::string_view field) {
        if (!isBlankField(field)) {
            std::string item = std::to_string(column);
            item += ',';
            item += std::to_string(row);
            item += '#';
            item.append(field);
            items.push_back(std::move(item));
        }
        return true;
    });
}

void fitToCount(std::vector<std::string>& texts, int count) {
    const std::size_t target = static_cast<std::size_t>(std::max(count, 0));
    if (texts.size() > target)
        texts.resize(target);
    while (texts.size() < target)
        texts.emplace_back(kMissingLabel);
}

// The column of channel 0 as a 1-based field number: 0 and 1 both mean the
// first field; a negative column is taken as 0.
int firstColumnOf(int x) { return std::max(x, 1); }

// The vector count for a data line: its field count minus X plus 1.
std::int64_t vectorCountFor(std::string_view line, int x) {
    return static_cast<std::int64_t>(FieldCount(line)) - std::max(x, 0) + 1;
}

// Why a file could not be read, in words a user understands.
std::string readFailureOf(int errorNumber) {
    if (errorNumber == 0)
        return "a line is longer than 1 GiB";
    return base::fileErrorText(errorNumber);
}

// The progress of one file's data step on a base::Progress: "Prova: " and the
// path, a bar of 100 stepped to the percentage of bytes read, each
// percentage shown once.
class FileProgress {
public:
    FileProgress(base::Progress* progress, const std::string& path) : m_progress(progress), m_path(path) {}
    bool active() const { return m_progress != nullptr; }
    void start(std::int64_t totalBytes) {
        if (!m_progress)
            return;
        m_total = totalBytes;
        m_read = 0;
        m_shown = -1;
        m_progress->ShowProgress("Prova: " + m_path, 100);
        show();
    }
    void advance(std::int64_t bytes) {
        m_read += bytes;
        show();
    }
    void finish() {
        m_read = m_total;
        show();
    }

private:
    void show() {
        if (!m_progress)
            return;
        const int percent =
            m_total > 0 ? static_cast<int>(std::min<std::int64_t>(100, m_read * 100 / m_total)) : 0;
        if (percent != m_shown) {
            m_shown = percent;
            m_progress->StepProgress(percent);
        }
    }

    base::Progress* m_progress;
    const std::string& m_path;
    std::int64_t m_total = 0;
    std::int64_t m_read = 0;
    int m_shown = -1;
};

// Batches the progress of the data step: every line advances it by its
// length in characters.
class ProgressBatch {
public:
    explicit ProgressBatch(FileProgress& progress) : m_progress(progress) {}
    ~ProgressBatch() { flush(); }
    void add(std::size_t bytes) {
        if (!m_progress.active())
            return;
        m_pending += static_cast<std::int64_t>(bytes);
        if (m_pending >= kProgressStepBytes)
            flush();
    }
    void flush() {
        if (m_progress.active() && m_pending > 0)
            m_progress.advance(m_pending);
        m_pending = 0;
    }

private:
    FileProgress& m_progress;
    std::int64_t m_pending = 0;
};

// Where the parts of a test lie, line numbers 1-based (64-bit, so that a name
// line near the 32-bit limit plus 3 cannot overflow).
struct Layout {
    std::int64_t nameLine = 0;
    std::int64_t unitLine = 0;
    std::int64_t dataLine = 0;
    int nameColumn = 0;
    int unitColumn = 0;
    int dataColumn = 0;
};

Layout normalLayout(std::int64_t n) {
    Layout layout;
    layout.nameLine = n;
    layout.unitLine = n + 1;
    layout.dataLine = n + 3;
    return layout;
}

// Runs one DataRowWriter on a second thread, one block at a time.
class BlockWorker {
public:
    explicit BlockWorker(DataRowWriter& writer) : m_writer(writer), m_thread([this] { loop(); }) {}
    ~BlockWorker() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    BlockWorker(const BlockWorker&) = delete;
    BlockWorker& operator=(const BlockWorker&) = delete;

    void start(std::string_view block) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_block = block;
            m_busy = true;
        }
        m_wake.notify_one();
    }
    // Waits for the block; rethrows what the writer threw.
    void wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return !m_busy; });
        if (m_error) {
            std::exception_ptr error = m_error;
            m_error = nullptr;
            std::rethrow_exception(error);
        }
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_busy || m_stop; });
            if (m_stop)
                return;
            const std::string_view block = m_block;
            lock.unlock();
            std::exception_ptr error;
            try {
                m_writer.appendLines(block.data(), block.data() + block.size());
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_error = error;
            m_busy = false;
            m_done.notify_one();
        }
    }

    DataRowWriter& m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::string_view m_block;
    bool m_busy = false;
    bool m_stop = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

// Below this much data a second thread costs more than it saves.
constexpr std::int64_t kParallelBytes = std::int64_t{8} << 20;

// One pass over a test file that does the work of the loader's steps (name
// line, vector count, header items, names, units, data) in the order the
// lines come, with the same results as reading the file once per step. The
// lines up to the first data row are read one by one; the data rows follow
// in large blocks, split between two threads by channel when the file is
// large.
class TestFileScan {
public:
    enum class NameLine { Given, FromFirstLine };

    TestFileScan(const std::string& path, base::Progress* progress) : m_path(path), m_progress(progress, path) {}

    // Loads into an existing test (the loader's LoadTest).
    void loadInto(TdataProva& test, const Layout& layout) {
        m_layout = layout;
        m_test = &test;
        if (!m_reader.open(m_path)) {
            finishNamesAndUnits();
            return;
        }
        m_progress.start(m_reader.fileSize());
        run();
    }

    // Counts the vectors on the data line, adds the test to set when the
    // count is positive and fills it. Not loaded when no test was added.
    TestFileLoad loadNew(TDatabuffer& set, NameLine nameLine, const Layout& layout) {
        m_layout = layout;
        m_set = &set;
        m_nameLineFromFile = nameLine == NameLine::FromFirstLine;
        TestFileLoad outcome;
        if (!m_reader.open(m_path)) {
            outcome.failure = readFailureOf(m_reader.errorNumber());
            return outcome;
        }
        m_progress.start(m_reader.fileSize());
        run();
        if (!m_test) {
            outcome.failure = !m_failure.empty() ? m_failure : m_stopCause;
            return outcome;
        }
        m_progress.finish();
        m_test->FileName = m_path.substr(0, 255);
        outcome.loaded = true;
        outcome.warnings = warnings();
        return outcome;
    }

private:
    void run() {
        ProgressBatch progress(m_progress);
        bool reachedEnd = false;
        try {
            if (!m_nameLineFromFile && !m_set)
                prepareTest();
            else if (!m_nameLineFromFile && m_layout.dataLine <= 0 && !createTest(std::string_view()))
                return;
            const LinesOutcome outcome = readLines(progress);
            reachedEnd = outcome == LinesOutcome::ReachedEnd;
            if (outcome == LinesOutcome::DataFollows)
                reachedEnd = readBlocks(progress);
        } catch (const std::bad_alloc&) {
            // Too large to hold: the step ends like a read error.
            m_stopCause = "not enough memory";
        } catch (const std::length_error&) {
            m_stopCause = "too large to load";
        }
        if (!reachedEnd && m_stopCause.empty())
            m_stopCause = readFailureOf(m_reader.errorNumber());
        if (reachedEnd) {
            if (m_nameLineFromFile) {
                // An empty file: line 1 reads as empty.
                m_layout = normalLayout(nameLineOf(std::string_view()));
                m_nameLineFromFile = false;
            }
            // The data line lies past the end of the file: it reads as empty.
            if (!m_test && m_set && !createTest(std::string_view()))
                return;
            if (m_test)
                computeExtremes();
        } else if (!m_test) {
            return;  // a read error before the vector count was known
        } else {
            m_stopped = true;
        }
        if (m_content == base::Utf8Content::MultiByte)
            convertFromUtf8();
        finishNamesAndUnits();
    }

    // Names, units, header items and value texts from UTF-8 to the stored
    // Windows-1252.
    void convertFromUtf8() {
        for (std::vector<std::string>* texts : {&m_headerItems, &m_names, &m_units})
            for (std::string& text : *texts)
                text = base::utf8ToCp1252(text);
        for (Tdatavector* channel : m_channels)
            channel->ConvertNonAsciiTexts(&base::utf8ToCp1252);
    }

    // Records what a run of the file's bytes says about its encoding.
    void noteEncoding(std::string_view bytes) {
        if (m_content == base::Utf8Content::Invalid)
            return;
        const base::Utf8Content content = base::classifyUtf8(bytes);
        if (content != base::Utf8Content::Ascii)
            m_content = content;
    }

    // The lines read from the file: those read one by one, or, once the
    // data rows started, the lines above the first data row plus the rows.
    std::int64_t linesRead() const {
        if (!m_dataStarted || m_writers.empty())
            return m_lineNumber;
        return std::max<std::int64_t>(m_layout.dataLine, 1) - 1 + m_writers.front()->rowNumber();
    }

    std::vector<LoadWarning> warnings() const {
        std::vector<LoadWarning> found;
        LoadWarning warning;
        warning.path = m_path;
        warning.nameLine = m_layout.nameLine;
        warning.dataLine = m_layout.dataLine;
        warning.lineCount = linesRead();
        if (m_stopped) {
            warning.kind = LoadWarning::Kind::ReadStopped;
            warning.cause = m_stopCause;
            found.push_back(warning);
            warning.cause.clear();
        }
        if (m_layout.nameLine > warning.lineCount && !m_stopped) {
            warning.kind = LoadWarning::Kind::NameLinePastEnd;
            found.push_back(warning);
        } else if (m_test->ChannelCount() <= 0) {
            warning.kind = LoadWarning::Kind::NoChannels;
            found.push_back(warning);
        }
        return found;
    }

    enum class LinesOutcome { ReachedEnd, DataFollows, Stopped };

    // Reads line by line up to and including the first data row. Stopped on
    // a read error or when the file gives no test.
    LinesOutcome readLines(ProgressBatch& progress) {
        std::int64_t& lineNumber = m_lineNumber;
        for (;;) {
            if (m_dataStarted && lineNumber > 0)
                return LinesOutcome::DataFollows;
            std::string_view line;
            const TextLineReader::Status status = m_reader.next(line);
            if (status == TextLineReader::Status::Error)
                return LinesOutcome::Stopped;
            if (status == TextLineReader::Status::End)
                return LinesOutcome::ReachedEnd;
            ++lineNumber;
            progress.add(line.size());
            if (lineNumber == 1)
                line = base::withoutUtf8ByteOrderMark(line);
            noteEncoding(line);
            if (lineNumber == 1 && m_nameLineFromFile) {
                m_layout = normalLayout(nameLineOf(line));
                m_nameLineFromFile = false;
                if (m_layout.dataLine <= 0 && !createTest(std::string_view()))
                    return LinesOutcome::Stopped;
            }
            if (!handleLine(lineNumber, line))
                return LinesOutcome::Stopped;
        }
    }

    // Reads the remaining data rows in blocks. True when the end of the file
    // was reached.
    bool readBlocks(ProgressBatch& progress) {
        reserveForRemainingRows();
        DataRowWriter& first = *m_writers.front();
        std::int64_t reported = first.textBytes();
        auto report = [&] {
            progress.add(static_cast<std::size_t>(first.textBytes() - reported));
            reported = first.textBytes();
        };
        std::string_view block;
        std::unique_ptr<BlockWorker> worker;
        if (m_writers.size() > 1 && m_reader.fileSize() >= kParallelBytes) {
            try {
                worker = std::make_unique<BlockWorker>(*m_writers[1]);
            } catch (const std::system_error&) {
                // No second thread: one thread does all groups.
            }
        }
        if (!worker) {
            for (;;) {
                const TextLineReader::Status status = m_reader.nextBlock(block);
                if (status != TextLineReader::Status::Line)
                    return status == TextLineReader::Status::End;
                for (auto& writer : m_writers)
                    writer->appendLines(block.data(), block.data() + block.size());
                noteEncoding(block);
                report();
            }
        }
        for (;;) {
            const TextLineReader::Status status = m_reader.nextBlock(block);
            if (status != TextLineReader::Status::Line)
                return status == TextLineReader::Status::End;
            worker->start(block);
            try {
                first.appendLines(block.data(), block.data() + block.size());
                noteEncoding(block);
            } catch (...) {
                // The worker still reads the block: let it finish first.
                try {
                    worker->wait();
                } catch (...) {
                }
                throw;
            }
            worker->wait();
            report();
        }
    }

    // Room for the rows still to come, estimated from the first data row, so
    // the channels do not grow step by step. Capped by the file size.
    void reserveForRemainingRows() {
        const std::int64_t fileSize = m_reader.fileSize();
        if (fileSize < (std::int64_t{1} << 20) || m_firstRowBytes == 0)
            return;
        const std::size_t rows = static_cast<std::size_t>(fileSize) / (m_firstRowBytes + 1) * 11 / 10 + 16;
        const std::size_t channelCount = std::max<std::size_t>(m_channels.size(), 1);
        const std::size_t bytesPerChannel = static_cast<std::size_t>(fileSize) / channelCount * 11 / 10;
        try {
            m_test->RowIndex.Reserve(m_test->RowIndex.Count() + rows, rows * 7);
            for (Tdatavector* channel : m_channels)
                channel->Reserve(channel->Count() + rows, bytesPerChannel);
        } catch (const std::bad_alloc&) {
            // Growing as needed works too.
        } catch (const std::length_error&) {
        }
    }

    void computeExtremes() {
        for (auto& writer : m_writers)
            writer->applyExtremes();
        if (m_writers.empty()) {
            m_test->ComputeMinMax();
            return;
        }
        // The vectors past the data channels (the spare).
        for (int v = static_cast<int>(m_channels.size()); v < m_test->VectorCount(); ++v)
            m_test->Channel(v).ComputeMinMax();
    }

    static std::int64_t nameLineOf(std::string_view firstLine) {
        std::int32_t n;
        if (!base::parseInteger(SplitFirstField(firstLine).first, n))
            n = 1;
        return n;
    }

    // False when the vector count is not positive (no test is added).
    bool createTest(std::string_view countLine) {
        const std::int64_t vectors = vectorCountFor(countLine, m_layout.dataColumn);
        if (vectors <= 0) {
            m_failure = "no channels found";
            return false;
        }
        if (vectors > kMaxVectorCount) {
            m_failure = "more than " + std::to_string(kMaxVectorCount - 1) + " fields on the first data row";
            return false;
        }
        m_test = &m_set->AddTest(static_cast<int>(vectors));
        prepareTest();
        return true;
    }

    void prepareTest() {
        m_test->HeaderItems.clear();
        m_test->ChannelNames.clear();
        m_test->ChannelUnits.clear();
        m_channels.clear();
        const int channelCount = m_test->ChannelCount();
        for (int c = 0; c < channelCount; ++c)
            m_channels.push_back(&m_test->Channel(c));
        // Two groups of channels when two cores can share the data rows.
        const int groups = channelCount >= 2 && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
        const int split = groups == 2 ? channelCount / 2 : std::max(channelCount, 0);
        const long long firstRow = 0;
        m_writers.clear();
        m_writers.push_back(std::make_unique<DataRowWriter>(m_channels, 0, split, m_layout.dataColumn,
                                                            &m_test->RowIndex, firstRow));
        if (groups == 2)
            m_writers.push_back(std::make_unique<DataRowWriter>(m_channels, split, channelCount,
                                                                m_layout.dataColumn, nullptr, firstRow));
        if (m_layout.dataLine <= 0)
            m_dataStarted = true;
    }

    // False when the file turns out to give no test.
    bool handleLine(std::int64_t lineNumber, std::string_view line) {
        if (lineNumber < m_layout.nameLine)
            appendHeaderItems(line, lineNumber, m_headerItems);
        if (lineNumber == m_layout.nameLine)
            appendFields(line, firstColumnOf(m_layout.nameColumn), m_names);
        if (lineNumber == m_layout.unitLine)
            appendFields(line, firstColumnOf(m_layout.unitColumn), m_units);
        if (lineNumber == m_layout.dataLine) {
            if (!m_test && !createTest(line))
                return false;
            m_dataStarted = true;
            m_firstRowBytes = line.size();
        }
        if (m_dataStarted)
            for (auto& writer : m_writers)
                writer->appendLine(line);
        return true;
    }

    void finishNamesAndUnits() {
        TdataProva& test = *m_test;
        test.HeaderItems = std::move(m_headerItems);
        test.ChannelNames = std::move(m_names);
        test.ChannelUnits = std::move(m_units);
        fitToCount(test.ChannelNames, test.ChannelCount());
        fitToCount(test.ChannelUnits, test.ChannelCount());
    }

    const std::string& m_path;
    FileProgress m_progress;
    TextLineReader m_reader;
    Layout m_layout;
    bool m_nameLineFromFile = false;
    TDatabuffer* m_set = nullptr;
    TdataProva* m_test = nullptr;
    std::vector<Tdatavector*> m_channels;
    std::vector<std::unique_ptr<DataRowWriter>> m_writers;
    bool m_dataStarted = false;
    std::size_t m_firstRowBytes = 0;
    std::vector<std::string> m_headerItems;
    std::vector<std::string> m_names;
    std::vector<std::string> m_units;
    std::int64_t m_lineNumber = 0;  // lines read one by one
    base::Utf8Content m_content = base::Utf8Content::Ascii;
    std::string m_failure;    // why no test was added
    std::string m_stopCause;  // why reading stopped before the end
    bool m_stopped = false;   // a test was added, but reading stopped part-way
};

} // namespace

std::pair<std::string_view, std::string_view> SplitFirstField(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos)
        return {line, std::string_view()};
    return {line.substr(0, tab), line.substr(tab + 1)};
}

int FieldCount(std::string_view line) {
    if (line.empty())
        return 0;
    long long tabs = 0;
    const char* p = line.data();
    const char* end = p + line.size();
    const char* lastTab = nullptr;
    while (const char* tab = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)))) {
        ++tabs;
        lastTab = tab;
        p = tab + 1;
    }
    const bool textAfterLastTab = lastTab ? lastTab + 1 != end : !line.empty();
    const long long count = tabs + (textAfterLastTab ? 1 : 0);
    return static_cast<int>(std::min<long long>(count, std::numeric_limits<int>::max()));
}

bool ReadNameLine(const std::string& path, const LoadingSettings& settings, std::int32_t& n) {
    n = 0;
    if (settings.LoadingType == 0) {
        n = settings.HeaderRow;
        return true;
    }
    TextLineReader reader;
    if (!reader.open(path))
        return false;
    std::string_view line;
    if (reader.next(line) == TextLineReader::Status::Error)
        return false;
    line = base::withoutUtf8ByteOrderMark(line);
    if (!base::parseInteger(SplitFirstField(line).first, n))
        n = 1;
    return true;
}

bool CountTestVectors(int x, int y, const std::string& path, int& v) {
    v = 0;
    TextLineReader reader;
    if (!reader.open(path))
        return false;
    std::string_view kept;
    for (int lineNumber = 1; lineNumber <= y; ++lineNumber) {
        std::string_view line;
        const TextLineReader::Status status = reader.next(line);
        if (status == TextLineReader::Status::Error)
            return false;
        if (status == TextLineReader::Status::End)
            break;
        if (lineNumber == y)
            kept = lineNumber == 1 ? base::withoutUtf8ByteOrderMark(line) : line;
    }
    const std::int64_t vectors = vectorCountFor(kept, x);
    if (vectors <= 0 || vectors > kMaxVectorCount)
        return false;
    v = static_cast<int>(vectors);
    return true;
}

void LoadTest(base::Progress* progress, FilePosition names, FilePosition units, const std::string& path,
              TdataProva& test, FilePosition data) {
    Layout layout;
    layout.nameLine = names.Y;
    layout.nameColumn = names.X;
    layout.unitLine = units.Y;
    layout.unitColumn = units.X;
    layout.dataLine = data.Y;
    layout.dataColumn = data.X;
    TestFileScan(path, progress).loadInto(test, layout);
}

bool LoadTestAt(TDatabuffer& set, const std::string& path, FilePosition names, FilePosition units,
                FilePosition data, base::Progress* progress) {
    Layout layout;
    layout.nameLine = names.Y;
    layout.nameColumn = names.X;
    layout.unitLine = units.Y;
    layout.unitColumn = units.X;
    layout.dataLine = data.Y;
    layout.dataColumn = data.X;
    return TestFileScan(path, progress).loadNew(set, TestFileScan::NameLine::Given, layout).loaded;
}

TestFileLoad LoadTestFile(TDatabuffer& set, const std::string& path, const LoadingSettings& settings,
                          base::Progress* progress) {
    TestFileScan scan(path, progress);
    if (settings.LoadingType == 0)
        return scan.loadNew(set, TestFileScan::NameLine::Given, normalLayout(settings.HeaderRow));
    return scan.loadNew(set, TestFileScan::NameLine::FromFirstLine, Layout());
}

int LoadTestFiles(TDatabuffer& set, const std::vector<std::string>& paths, base::Progress* progress,
                  const LoadingSettings& settings) {
    int added = 0;
    for (const std::string& path : paths)
        if (LoadTestFile(set, path, settings, progress).loaded)
            ++added;
    return added;
}

std::string LoadWarning::message() const {
    const std::string lines = std::to_string(lineCount) + (lineCount == 1 ? " line" : " lines");
    switch (kind) {
    case Kind::NameLinePastEnd:
        return "names line " + std::to_string(nameLine) + " is past the end of the file (" + lines + ")";
    case Kind::NoChannels:
        if (dataLine > lineCount)
            return "no channels: the first data row would be line " + std::to_string(dataLine) + ", the file has " +
                   lines;
        return "no channels: the first data row (line " + std::to_string(dataLine) + ") has no fields";
    case Kind::ReadStopped:
        return "reading stopped after " + lines + " (" + cause + "); the rows read are kept";
    }
    return {};
}

bool LoadSingleTest(TDatabuffer& set, const std::string& path, const LoadingSettings& settings) {
    return LoadTestFiles(set, {path}, nullptr, settings) == 1;
}

} // namespace kvx::testdata
