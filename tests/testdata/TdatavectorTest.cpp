/*
 * Checks the vector that keeps each value as text and reads it as a number on demand. Separator
 * handling is covered two ways: ValueAsNumber rewrites the whole vector and switches the file
 * separator, while NumberOrZero and ComputeMinMax read either separator without changing anything.
 * Further tests cover how setters and appends treat MaxValue and MinValue, resizing, index errors
 * and nearest-value search. A random model check and record tests confirm that texts survive byte
 * for byte. They also fix the record as an int32 count followed by short strings cut to 255 bytes,
 * and require every truncated record to fail. vectorOf and textsOf convert between string lists
 * and vectors.
 */
#include "testdata/Tdatavector.h"

#include "base/NumberText.h"
#include "base/Separators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using kvx::base::ScopedDecimalSeparator;
using kvx::testdata::Tdatavector;

namespace {

// Built with Append, which leaves the extremes alone, so these vectors keep whatever MaxValue and
// MinValue a new vector has.
Tdatavector vectorOf(const std::vector<std::string>& texts) {
    Tdatavector v;
    for (const std::string& text : texts)
        v.Append(text);
    return v;
}

// Collects each text by index so gtest can compare vectors as string lists.
std::vector<std::string> textsOf(const Tdatavector& v) {
    std::vector<std::string> texts;
    for (int i = 0; i < v.Count(); ++i)
        texts.push_back(v.ValueText(i));
    return texts;
}

} // namespace

// Reading "2,5" on a "." system fails with the system separator. Because the text holds the other
// one, the whole vector is rewritten with the system separator and the file separator is recorded
// as the other; "abc" still reads as 0.
TEST(Tdatavector, ValueAsNumberConvertsTheWholeVectorWrittenWithTheOtherSeparator) {
    struct Case { char system; const char* first; const char* second; const char* convertedFirst; char file; };
    const Case cases[] = {
        {'.', "1,5", "2,5", "1.5", ','},
        {',', "1.5", "2.5", "1,5", '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        ScopedDecimalSeparator separator(c.system);
        Tdatavector v = vectorOf({c.first, c.second, "abc"});
        EXPECT_DOUBLE_EQ(v.ValueAsNumber(1), 2.5);
        EXPECT_EQ(kvx::base::fileDecimalSeparator(), c.file);
        EXPECT_EQ(v.ValueText(0), c.convertedFirst);  // converted in place, not only the text read
        EXPECT_DOUBLE_EQ(v.ValueAsNumber(0), 1.5);
        EXPECT_EQ(v.ValueAsNumber(2), 0);
    }
}

// " 12.5 " and "1.25E2" show that surrounding spaces and exponents are accepted. Index 6 is never
// read as a number, and index 7 is one past Count.
TEST(Tdatavector, TextsThatAreNotNumbersReadAsZeroAndConvertNothing) {
    ScopedDecimalSeparator separator('.');
    Tdatavector v = vectorOf({"?????", "", "n.d.", " 12.5 ", "1.25E2", "7;5", "1,5"});
    const double expected[] = {0, 0, 0, 12.5, 125, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(v.ValueAsNumber(i), expected[i]);
    }
    // None of these texts held a ",", so the vector kept its texts.
    EXPECT_EQ(v.ValueText(6), "1,5");
    EXPECT_EQ(kvx::base::fileDecimalSeparator(), '.');
    EXPECT_THROW(v.ValueAsNumber(7), std::out_of_range);
}

// NumberOrZero is const and falls back to the other separator text by text; "1.5,2" fails with
// both and reads as 0.
TEST(Tdatavector, NumberOrZeroReadsEitherSeparatorAndChangesNothing) {
    for (const char system : {'.', ','}) {
        SCOPED_TRACE(system);
        ScopedDecimalSeparator separator(system);
        const Tdatavector v = vectorOf({"1.5", "2,25", "abc", "", "-3", "1.5,2"});
        const double expected[] = {1.5, 2.25, 0, 0, -3, 0};
        for (int i = 0; i < v.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(v.NumberOrZero(i), expected[i]);
        }
        EXPECT_EQ(textsOf(v), (std::vector<std::string>{"1.5", "2,25", "abc", "", "-3", "1.5,2"}));
        EXPECT_EQ(kvx::base::fileDecimalSeparator(), system);
    }
}

TEST(Tdatavector, ComputeMinMaxPassesOverTextsThatAreNoNumbers) {
    // Texts are written with "." here and turned to "," for the second run;
    // the other separator is the one the run's system does not use.
    struct Case { const char* name; std::vector<std::string> texts; double min; double max; int notNumbers; };
    // In "mixed forms", "n|d|" and "1|5|5" are the two non-numbers, while "2.5" and "-1" give the
    // extremes. A vector with no number at all, empty or not, ends with both extremes at 0.
    const Case cases[] = {
        {"empty vector", {}, 0, 0, 0},
        {"one value", {"5"}, 5, 5, 0},
        {"plain numbers", {"3", "-7.25", "1e3", " 4 "}, -7.25, 1000, 0},
        {"a word in the middle", {"3", "abc", "10"}, 3, 10, 1},
        {"empty field first", {"", "-2", "8"}, -2, 8, 1},
        {"other separator", {"3", "1|5", "10|25"}, 1.5, 10.25, 0},
        {"other separator only", {"0|5", "-0|25"}, -0.25, 0.5, 0},
        {"mixed forms", {"2.5", "n|d|", "1|5|5", "-1"}, -1, 2.5, 2},
        {"no text converts", {"n.d.", "", "?????"}, 0, 0, 3},
        {"negative only", {"-3", "-1"}, -3, -1, 0},
    };
    for (char system : {'.', ','}) {
        ScopedDecimalSeparator separator(system);
        const char other = system == '.' ? ',' : '.';
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with " + system);
            std::vector<std::string> texts = c.texts;
            for (std::string& text : texts) {
                // Kept verbatim so the text is the same in both runs.
                if (text == "n.d.")
                    continue;
                std::replace(text.begin(), text.end(), '.', system);
                std::replace(text.begin(), text.end(), '|', other);
            }
            Tdatavector v = vectorOf(texts);
            // The 99 and -99 must be overwritten, showing that ComputeMinMax starts fresh instead
            // of widening old extremes.
            v.MaxValue = 99;
            v.MinValue = -99;
            v.ComputeMinMax();
            EXPECT_EQ(v.MinValue, c.min);
            EXPECT_EQ(v.MaxValue, c.max);
            EXPECT_EQ(v.NotNumberCount(), c.notNumbers);
            EXPECT_EQ(textsOf(v), texts);  // the texts are left as they are
            EXPECT_EQ(kvx::base::fileDecimalSeparator(), system);
        }
    }
}

TEST(Tdatavector, SettersExtendTheExtremesAndNeverNarrowThem) {
    ScopedDecimalSeparator separator(',');
    Tdatavector v = vectorOf({"1", "2", "3"});
    v.ComputeMinMax();
    v.SetValueText(1, "2,5");  // inside the range: nothing changes
    EXPECT_EQ(v.MinValue, 1);
    EXPECT_EQ(v.MaxValue, 3);
    v.SetValueText(2, "0");  // the 3 is gone, the maximum stays
    EXPECT_EQ(v.MaxValue, 3);
    EXPECT_EQ(v.MinValue, 0);
    v.SetValueText(0, "xyz");
    EXPECT_EQ(v.MinValue, 0);
    v.SetValueNumber(0, 12.5);
    EXPECT_EQ(v.ValueText(0), "12,5");  // general format with the system separator
    EXPECT_EQ(v.MaxValue, 12.5);
    // One third prints with 15 significant digits and the system separator.
    v.SetValueNumber(1, 1.0 / 3);
    EXPECT_EQ(v.ValueText(1), "0,333333333333333");
    v.Append("-100");
    EXPECT_EQ(v.MinValue, 0);  // Append leaves them alone
}

TEST(Tdatavector, AppendTrackedStartsFromTheFirstNumber) {
    ScopedDecimalSeparator separator('.');
    Tdatavector v;
    v.MaxValue = 50;
    v.MinValue = 40;
    v.AppendTracked("7");  // first text of an empty vector sets both extremes
    EXPECT_EQ(v.MinValue, 7);
    EXPECT_EQ(v.MaxValue, 7);
    // Stored, but the extremes do not move.
    v.AppendTracked("n.d.");
    v.AppendTracked("9");
    v.AppendTracked("-1");
    EXPECT_EQ(v.MinValue, -1);
    EXPECT_EQ(v.MaxValue, 9);
    EXPECT_EQ(textsOf(v), (std::vector<std::string>{"7", "n.d.", "9", "-1"}));

    Tdatavector text;
    text.MaxValue = 50;
    text.AppendTracked("abc");  // not a number: the old extremes stay
    EXPECT_EQ(text.MaxValue, 50);
}

// SetCount(3) on an empty vector gives three "0" texts. Cutting drops texts from the end, and a
// negative count empties the vector.
TEST(Tdatavector, SetCountPadsWithZeroTextsAndCutsFromTheEnd) {
    Tdatavector v;
    v.SetCount(3);
    EXPECT_EQ(textsOf(v), (std::vector<std::string>{"0", "0", "0"}));
    v.SetValueText(1, "x");
    EXPECT_EQ(textsOf(v), (std::vector<std::string>{"0", "x", "0"}));  // the zeros are separate texts
    v.Append("tail");
    v.SetCount(2);
    EXPECT_EQ(textsOf(v), (std::vector<std::string>{"0", "x"}));
    v.SetCount(-2);
    EXPECT_EQ(v.Count(), 0);
}

// Both -1 and Count are out of range. ValueText's message carries the index in parentheses, while
// the setters and ValueTextView are checked for the exception type only.
TEST(Tdatavector, IndexErrorsNameTheIndex) {
    Tdatavector v = vectorOf({"a", "b", "c"});
    for (int index : {-1, 3}) {
        SCOPED_TRACE(index);
        try {
            v.ValueText(index);
            FAIL() << "no error";
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(std::string(error.what()), "List index out of bounds (" + std::to_string(index) + ")");
        }
        EXPECT_THROW(v.SetValueText(index, "x"), std::out_of_range);
        EXPECT_THROW(v.SetValueNumber(index, 1), std::out_of_range);
        EXPECT_THROW(v.ValueTextView(index), std::out_of_range);
    }
}

// The search scans from index 0, keeps the first smallest distance and stops at the first text
// that is not a number; an empty vector or a non-number at index 0 gives 0. For -2.2 among {-3,
// -2, 8} the distances are 0.8, 0.2 and 10.2, so the result is index 1.
TEST(Tdatavector, NearestIndexTakesTheFirstOfTiesAndStopsAtANonNumber) {
    ScopedDecimalSeparator separator('.');
    struct Case { std::vector<std::string> texts; double x; int expected; };
    const Case cases[] = {
        {{}, 5, 0},
        {{"1", "4", "6", "4"}, 5, 1},   // 4 and 6 tie; the first wins
        {{"10", "1", "x", "5"}, 5, 1},  // the search ends at "x"
        {{"x", "5"}, 5, 0},
        {{"-3", "-2", "8"}, -2.2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(vectorOf(c.texts).NearestIndex(c.x), c.expected);
    }
}

TEST(Tdatavector, KeepsTextsByteForByteThroughReplacements) {
    // A model check: random replacements, appends and cuts against a plain
    // list of strings, so that buffer reuse and compaction cannot lose a text.
    std::mt19937 random(42);
    Tdatavector v;
    std::vector<std::string> model;
    for (int step = 0; step < 20000; ++step) {
        // Actions 0 to 3 append, 4 to 7 replace, 8 copies a text within the vector and 9 resizes,
        // roughly 40, 40, 10 and 10 percent of the steps.
        const int action = static_cast<int>(random() % 10);
        std::string text(random() % 12, 'a');
        for (char& c : text)
            c = static_cast<char>(random() % 256);  // any byte, NUL and tab included
        // An empty model forces an append, since the other actions need an existing index.
        if (action < 4 || model.empty()) {
            v.Append(text);
            model.push_back(text);
        } else if (action < 8) {
            const int i = static_cast<int>(random() % model.size());
            v.SetValueText(i, text);
            model[static_cast<std::size_t>(i)] = text;
        } else if (action == 8) {
            // A text taken from the vector itself.
            const int i = static_cast<int>(random() % model.size());
            const int j = static_cast<int>(random() % model.size());
            // The view points into the vector's own storage and i may equal j, so this checks that
            // SetValueText copes with a source inside the vector itself.
            v.SetValueText(i, v.ValueTextView(j));
            model[static_cast<std::size_t>(i)] = model[static_cast<std::size_t>(j)];
        } else {
            // n ranges over 0..size+2, so growing pads with "0" just as the model's resize does.
            const int n = static_cast<int>(random() % (model.size() + 3));
            v.SetCount(n);
            model.resize(static_cast<std::size_t>(n), "0");
        }
    }
    EXPECT_EQ(textsOf(v), model);
}

// Texts over 255 bytes lose their tail in the record. Reading back also rewrites texts written
// with the declared file separator.
TEST(Tdatavector, RecordKeepsTextsCutTo255AndConvertsTheFileSeparator) {
    ScopedDecimalSeparator separator('.');
    const std::string longText(300, 'x');
    Tdatavector v = vectorOf({"1.5", "", longText, " 12 "});
    kvx::base::ByteWriter out;
    v.WriteTo(out);
    // count, then short strings: 4 + (1+3) + 1 + (1+255) + (1+4)
    EXPECT_EQ(out.size(), 4u + 4 + 1 + 256 + 5);

    {
        kvx::base::ByteReader in(out.data());
        Tdatavector back;
        back.ReadFrom(in);
        ASSERT_TRUE(in.ok());
        EXPECT_EQ(textsOf(back), (std::vector<std::string>{"1.5", "", longText.substr(0, 255), " 12 "}));
        // SetValueText extended the extremes from 0.
        EXPECT_EQ(back.MaxValue, 12);
        EXPECT_EQ(back.MinValue, 0);
    }
    {
        // A document written with "," read on a "." system.
        Tdatavector comma = vectorOf({"1,5", "-2,25"});
        // Append stored the commas as given, so the record carries them.
        kvx::base::ByteWriter commaOut;
        comma.WriteTo(commaOut);
        // Declaring the file written with "," makes ReadFrom turn "1,5" into the system form
        // "1.5"; the extremes then span -2.25 to 1.5.
        kvx::base::setFileDecimalSeparator(',');
        kvx::base::ByteReader in(commaOut.data());
        Tdatavector back;
        back.ReadFrom(in);
        EXPECT_EQ(textsOf(back), (std::vector<std::string>{"1.5", "-2.25"}));
        EXPECT_EQ(back.MinValue, -2.25);
        EXPECT_EQ(back.MaxValue, 1.5);
    }
}

TEST(Tdatavector, ReadNumbersReadsEveryTextAsTheStrictConversionWithFallback) {
    // Plain decimals take short cuts; each text must still read as the
    // general conversion reads it, with the system separator, else with the
    // other one when the text holds it.
    const std::vector<std::string> texts = {
        "1e5", "-0", ",5", ".5", "1.", "1,", " 3", "3 ", "+7", "-12.345", "12345678", "123456789",
        "0.000000001", "1234567.8", "-9999999", "00012", "1e400", "1e-400", "-1E+308", "2.5E-3",
        "12345678901234567890", "0.1234567890123456789", "9007199254740993", "1,5", "-2,25", "7,0000001"};
    for (char system : {'.', ','}) {
        ScopedDecimalSeparator separator(system);
        const char other = system == ',' ? '.' : ',';
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::string("[") + text + "] on a " + system + " system");
            double expected = 0;
            // Parse with the system separator, and only when that fails and the text holds the
            // other separator, parse again with it; isNumber stays false only when neither works.
            bool isNumber = kvx::base::parseNumber(text, system, expected);
            if (!isNumber && text.find(other) != std::string::npos)
                isNumber = kvx::base::parseNumber(text, other, expected);
            // Alone (no bytes after it) and amid other texts (bytes after it).
            for (const Tdatavector& v : {vectorOf({text}), vectorOf({"0", text, "123456789012"})}) {
                // at is the position of the text under test in either vector.
                const int at = v.Count() == 1 ? 0 : 1;
                // Values start at -1 so that an untouched slot would show.
                std::vector<double> values(static_cast<std::size_t>(v.Count()), -1.0);
                int failed = -1;
                const bool read = v.ReadNumbers(values, failed);
                if (!isNumber) {
                    EXPECT_FALSE(read);
                    EXPECT_EQ(failed, at);
                } else if (at == 1) {
                    EXPECT_TRUE(read);
                }
                if (isNumber) {
                    // EXPECT_EQ treats -0.0 and 0.0 as equal, so signbit is compared first to
                    // catch "-0" read as +0.
                    EXPECT_EQ(std::signbit(values[static_cast<std::size_t>(at)]), std::signbit(expected));
                    EXPECT_EQ(values[static_cast<std::size_t>(at)], expected);
                }
            }
        }
    }
    // Texts that are no number either way stop the reading at their index.
    for (const std::string& text : {"n.d.", "1,2,3", "1.2.3", "", "-", "e5", "1e", "0x10", "1 2"}) {
        SCOPED_TRACE(text);
        const Tdatavector v = vectorOf({"1", "2", text, "4"});
        std::vector<double> values(4, 0.0);
        int failed = -1;
        // The text at index 2 fails, failed names that index, and the value before it is already
        // stored.
        EXPECT_FALSE(v.ReadNumbers(values, failed));
        EXPECT_EQ(failed, 2);
        EXPECT_EQ(values[1], 2);
    }
}

TEST(Tdatavector, RecordIsTheSameForEveryStorageAndAcrossBlocks) {
    // More texts than one block of the record writer, with long and empty
    // texts, once in load order and once after a replacement.
    Tdatavector v;
    std::vector<std::string> texts;
    for (int i = 0; i < 150000; ++i) {
        // Every 9973rd text is 256 to 262 copies of a letter, longer than a record string allows,
        // and index 0 is one of them. Every 101st of the others is empty, and the rest look like
        // "37.1".
        std::string text = i % 9973 == 0 ? std::string(256 + i % 7, 'a' + i % 26)
                           : i % 101 == 0 ? std::string()
                                          : std::to_string(i * 37) + "." + std::to_string(i % 1000);
        v.Append(text);
        texts.push_back(std::move(text));
    }
    // Builds the expected record independently, an int32 count and then shortString for each text,
    // so the vector's record must equal these bytes whatever its storage.
    auto expectedRecord = [&texts] {
        kvx::base::ByteWriter out;
        out.i32(static_cast<std::int32_t>(texts.size()));
        for (const std::string& text : texts)
            out.shortString(text);
        return out.take();
    };
    kvx::base::ByteWriter inOrder;
    v.WriteTo(inOrder);
    EXPECT_EQ(inOrder.data(), expectedRecord());

    // The record after a replacement must equal one built from the updated list.
    v.ReplaceText(70000, "replaced");
    texts[70000] = "replaced";
    kvx::base::ByteWriter replaced;
    v.WriteTo(replaced);
    EXPECT_EQ(replaced.data(), expectedRecord());

    // Handed on in pieces, the same bytes arrive in the same order.
    std::vector<std::uint8_t> pieces;
    int pieceCount = 0;
    // The writer hands its bytes to the callback in pieces, with 4096 as its second argument. A
    // record this large must arrive in more than one piece, and after drainAll nothing is left
    // buffered.
    kvx::base::ByteWriter streamed(
        [&](std::span<const std::uint8_t> piece) {
            pieces.insert(pieces.end(), piece.begin(), piece.end());
            ++pieceCount;
        },
        4096);
    v.WriteTo(streamed);
    streamed.drainAll();
    EXPECT_EQ(pieces, expectedRecord());
    EXPECT_GT(pieceCount, 1);
    EXPECT_EQ(streamed.size(), 0u);

    // Only long texts: each still takes 256 bytes of the record.
    texts = {std::string(1000, 'x'), std::string(70000, 'y'), "1", std::string(255, 'z')};
    const Tdatavector longTexts = vectorOf(texts);
    kvx::base::ByteWriter cut;
    longTexts.WriteTo(cut);
    EXPECT_EQ(cut.data(), expectedRecord());
    // Texts of 1000, 70000 and 255 bytes each take a length byte plus 255 characters, and "1"
    // takes two bytes; with the 4-byte count that is 774 in all.
    EXPECT_EQ(cut.size(), 4u + 256 + 256 + 2 + 256);

    // Only empty texts: no characters stored at all, a length byte each.
    texts = {"", "", ""};
    const Tdatavector emptyTexts = vectorOf(texts);
    kvx::base::ByteWriter empties;
    emptyTexts.WriteTo(empties);
    // Three empty texts give the count plus three zero length bytes.
    EXPECT_EQ(empties.data(), expectedRecord());
}

// Each prefix shorter than the full record must fail the reader, and a partial read never yields
// more texts than were written.
TEST(Tdatavector, EveryTruncatedRecordFailsWithoutACrash) {
    Tdatavector v = vectorOf({"10", "20", "300"});
    kvx::base::ByteWriter out;
    v.WriteTo(out);
    const std::vector<std::uint8_t> good = out.data();
    for (std::size_t size = 0; size < good.size(); ++size) {
        SCOPED_TRACE(size);
        kvx::base::ByteReader in({good.data(), size});
        Tdatavector back;
        back.ReadFrom(in);
        EXPECT_FALSE(in.ok());
        EXPECT_LE(back.Count(), 3);
    }
    // A count far beyond the bytes left is refused before anything is allocated.
    const std::vector<std::uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F, 1, 'a'};
    kvx::base::ByteReader in(huge);
    Tdatavector back;
    back.ReadFrom(in);
    EXPECT_FALSE(in.ok());
    EXPECT_EQ(back.Count(), 0);
}

// CopyFrom writes the source's record and reads it back, so the 260-character text arrives cut to
// 255 and values keep their "," form on this "," system. After index 1 becomes "2", ComputeMinMax
// gives 4.5 and -1.
TEST(Tdatavector, CopyFromGoesThroughTheRecord) {
    ScopedDecimalSeparator separator(',');
    Tdatavector source = vectorOf({"4,5", std::string(260, '1'), "-1"});
    Tdatavector copy = vectorOf({"old"});
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.ValueText(1).size(), 255u);
    copy.SetValueText(1, "2");
    copy.ComputeMinMax();
    EXPECT_EQ(copy.MaxValue, 4.5);
    EXPECT_EQ(copy.MinValue, -1);
    copy.CopyFrom(copy);  // copying onto itself keeps the texts
    EXPECT_EQ(textsOf(copy), (std::vector<std::string>{"4,5", "2", "-1"}));
}
