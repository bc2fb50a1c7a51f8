#include "testdata/DataRowWriter.h"
#include "testdata/PlainDecimal.h"
#include "testdata/TabFileLoader.h"

#include "base/NumberText.h"
#include "base/Separators.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using kvx::base::ScopedDecimalSeparator;
using kvx::testdata::TDatabuffer;
using kvx::testdata::TdataProva;
using kvx::testdata::Tdatavector;

namespace {

// A value text of one of the forms test files hold, with the given separator.
std::string randomValueText(std::mt19937& random, char separator) {
    const std::string digits = std::to_string(random() % 100000000);
    switch (random() % 16) {
    case 0: return "n.d.";
    case 1: return "";
    case 2: return " " + digits + " ";
    case 3: return digits + "E" + std::to_string(static_cast<int>(random() % 40) - 20);
    case 4: return "-0";
    case 5: return std::to_string(random()) + std::to_string(random()) + separator + "5";  // long
    case 6: return "1" + std::string(1, separator == '.' ? ',' : '.') + "5";                // the other separator
    default: {
        std::string text = digits;
        const std::size_t cut = random() % (text.size() + 1);
        if (random() % 4 != 0)
            text.insert(cut, 1, separator);
        if (random() % 3 == 0)
            text.insert(0, 1, random() % 2 ? '-' : '+');
        return text;
    }
    }
}

} // namespace

TEST(ValueTextConversion, AgreesWithTheGeneralParserBitForBit) {
    // Texts from a small alphabet cover every branch of the short cuts: the
    // result and the bits of the value must match the general parser.
    const std::string alphabet = "0123456789.,-+ eE5x";
    std::mt19937 random(11);
    for (char separator : {'.', ','}) {
        for (int round = 0; round < 200000; ++round) {
            std::string text;
            const std::size_t length = random() % 23;
            for (std::size_t i = 0; i < length; ++i)
                text += alphabet[random() % (round % 2 ? 12 : alphabet.size())];
            // The text sits in a larger buffer, so the word short cut may read past it.
            char buffer[64];
            std::memset(buffer, random() % 2 ? '7' : separator, sizeof buffer);
            std::memcpy(buffer, text.data(), text.size());
            const std::string_view view(buffer, text.size());
            double expected = 12345;
            double actual = 12345;
            const bool expectedOk = kvx::base::parseNumber(text, separator, expected);
            const bool actualOk = kvx::testdata::convertValueText(view, buffer + sizeof buffer, separator, actual);
            ASSERT_EQ(actualOk, expectedOk) << "\"" << text << "\" with " << separator;
            if (expectedOk) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
                    << "\"" << text << "\" with " << separator;
            }
        }
    }
}

TEST(ValueTextConversion, ShortDecimalsCompareLikeTheirDoubles) {
    std::mt19937 random(5);
    auto make = [&] {
        std::string text = std::to_string(random() % 100000000);
        text.insert(random() % (text.size() + 1), 1, '.');
        if (random() % 2)
            text.insert(0, 1, '-');
        return text;
    };
    for (int round = 0; round < 100000; ++round) {
        const std::string a = make();
        const std::string b = make();
        // The word reading looks at 8 bytes from the start.
        const std::string paddedA = a + std::string(8, 'x');
        const std::string paddedB = b + std::string(8, 'x');
        const std::string_view textA(paddedA.data(), a.size());
        const std::string_view textB(paddedB.data(), b.size());
        kvx::testdata::plain_decimal::ShortDecimal x{};
        kvx::testdata::plain_decimal::ShortDecimal y{};
        if (!kvx::testdata::plain_decimal::decodeWord(textA.data(), textA.size(), '.', x) ||
            !kvx::testdata::plain_decimal::decodeWord(textB.data(), textB.size(), '.', y))
            continue;
        double u;
        double v;
        ASSERT_TRUE(kvx::base::parseNumber(textA, '.', u));
        ASSERT_TRUE(kvx::base::parseNumber(textB, '.', v));
        ASSERT_EQ(x.toDouble(), u) << textA;
        ASSERT_EQ(kvx::testdata::plain_decimal::isLess(x, y), u < v) << textA << " " << textB;
    }
}

TEST(DataRowWriter, LargeFileMatchesAPlainReadingOfIt) {
    // Big enough for the rows to be shared between two threads; random field
    // kinds, short and long rows, empty lines, CR LF, CR-only line ends in
    // the middle and no final line end. The loaded channels must hold what a
    // plain line-by-line reading gives, with the extremes ComputeMinMax gives.
    for (char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        ScopedDecimalSeparator scoped(separator);
        std::mt19937 random(separator);
        const int channels = 9;
        std::string content = "2\tBanco\r\n";
        for (int c = 0; c < channels; ++c)
            content += "n" + std::to_string(c) + (c + 1 < channels ? "\t" : "\r\n");
        content += "units\r\n-\r\n";
        std::vector<std::vector<std::string>> expected(static_cast<std::size_t>(channels));
        int rows = 0;
        bool textChannelSeen = false;
        while (content.size() < (9u << 20)) {
            const int fields = rows == 0 ? channels : static_cast<int>(random() % 40 == 0 ? random() % 12 : channels);
            std::string line;
            for (int f = 0; f < fields; ++f) {
                // Channel 3 holds only plain numbers, so its extremes are real.
                std::string text;
                if (rows == 0)
                    text = "1";  // the first row gives the channel count
                else if (f == 3)
                    text = std::to_string(static_cast<int>(random() % 20000) - 10000) + separator +
                           std::to_string(random() % 1000);
                else
                    text = randomValueText(random, separator);
                if (f == 1 && !textChannelSeen && rows > 1000) {
                    text = "Regime";
                    textChannelSeen = true;
                }
                line += text;
                if (f + 1 < fields)
                    line += '\t';
                // A final empty field is no field.
                if (f < channels && !(f + 1 == fields && text.empty()))
                    expected[static_cast<std::size_t>(f)].push_back(text);
            }
            switch (random() % 50) {
            case 0: content += line + "\rignored\ttext\n"; break;
            case 1: content += line + "\n"; break;
            case 2: content += line + "\r\n\r\n"; ++rows; break;  // plus an empty line
            default: content += line + "\r\n"; break;
            }
            ++rows;
        }
        content += "7";  // a last row without a line end
        expected[0].push_back("7");
        ++rows;

        const std::string path = (std::filesystem::path(::testing::TempDir()) / "kvx_large_rows.txt").string();
        std::ofstream(path, std::ios::binary) << content;
        TDatabuffer set;
        ASSERT_TRUE(kvx::testdata::LoadSingleTest(set, path, kvx::testdata::LoadingSettings{}));
        std::filesystem::remove(path);
        const TdataProva& test = set.Test(0);
        ASSERT_EQ(test.ChannelCount(), channels);
        EXPECT_EQ(test.RowIndex.Count(), rows);
        EXPECT_EQ(test.RowIndex.ValueText(rows - 1), std::to_string(rows - 1));
        for (int c = 0; c < channels; ++c) {
            SCOPED_TRACE(c);
            const Tdatavector& loaded = test.Channel(c);
            ASSERT_EQ(loaded.Count(), static_cast<int>(expected[static_cast<std::size_t>(c)].size()));
            for (int i = 0; i < loaded.Count(); ++i)
                ASSERT_EQ(loaded.ValueTextView(i), expected[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)]) << i;
            Tdatavector recomputed = loaded;
            recomputed.ComputeMinMax();
            EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded.MinValue), std::bit_cast<std::uint64_t>(recomputed.MinValue));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded.MaxValue), std::bit_cast<std::uint64_t>(recomputed.MaxValue));
        }
        EXPECT_NE(test.Channel(3).MaxValue, 0);
        EXPECT_NE(test.Channel(1).MaxValue, 0);  // "Regime" and "n.d." are passed over
        EXPECT_GT(test.Channel(1).NotNumberCount(), 0);
    }
}
