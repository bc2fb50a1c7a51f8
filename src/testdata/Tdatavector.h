#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "testdata/TextBytes.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::testdata {

// One channel of a test: an ordered list of value texts, kept byte for byte as
// read, plus the extremes MaxValue/MinValue (plain numbers in the channel's
// unit). Texts become numbers only when a number is asked for.
//
// The texts live in one character buffer per channel. While they lie there
// in order (as loaded or read), one 32-bit end offset per text addresses
// them; replacing or reordering texts switches to an offset and a length per
// text, a replaced text is appended at the end of the buffer, and the old
// bytes are reclaimed when they outweigh the live ones.
class Tdatavector {
public:
    double MaxValue = 0;
    double MinValue = 0;

    int Count() const { return static_cast<int>(m_inOrder ? m_ends.size() : m_entries.size()); }
    // Removes texts from the end until n remain (n below 0 counts as 0), or
    // appends the text "0" until there are n.
    void SetCount(int n);

    // Index errors throw std::out_of_range("List index out of bounds (i)").
    std::string ValueText(int i) const;
    // The same text without a copy; valid until the vector changes.
    std::string_view ValueTextView(int i) const;
    // Replaces the text at i and extends the extremes with its number.
    void SetValueText(int i, std::string_view s);
    // The value at i as a number with the system decimal separator. When the
    // text holds the other separator instead, the whole vector is converted
    // to the system separator first (and FileDecimalSeparator records the
    // other one). Texts that are not numbers read as 0.
    double ValueAsNumber(int i);
    // Stores x in the general number format and extends the extremes with it.
    void SetValueNumber(int i, double x);
    // Appends a text; the extremes are left alone.
    void Append(std::string_view s);
    // Appends a text; the first text of an empty vector sets both extremes,
    // later ones extend them (texts that are not numbers leave them alone).
    void AppendTracked(std::string_view s);
    // Recomputes both extremes over the texts that are numbers, each read
    // with the system separator, else with the other one when the text holds
    // it (as ValueAsNumber reads it; the texts are not changed). Both are 0
    // only when no text is a number. The setters, AppendTracked and ReadFrom
    // read numbers the same way.
    void ComputeMinMax();
    // How many texts are no number, read as ComputeMinMax reads them (empty
    // fields, "n.d.", words).
    int NotNumberCount() const;
    // Every text as a number, read as ComputeMinMax reads it, into values
    // (which holds Count() places). False at the first text that is no
    // number, with its index in failedIndex; the places before it are set.
    bool ReadNumbers(std::span<double> values, int& failedIndex) const;
    // Index of the value closest to x, the first on ties; 0 when empty. A
    // text that is not a number ends the search.
    int NearestIndex(double x) const;
    // Replaces every FileDecimalSeparator by the system separator in every
    // text, when the two differ.
    void ConvertSeparator();
    // Replaces the texts by those of v through the vector record (so the
    // separator conversion of reading applies), then ComputeMinMax.
    void CopyFrom(const Tdatavector& v);

    // The vector record of the test data block: a 32-bit count and that many
    // short strings (texts cut to 255 characters).
    void WriteTo(base::ByteWriter& out) const;
    // Reads a vector record; the reader's error is sticky and the caller
    // checks in.ok(). Texts read before an error stay; the rest read "0".
    void ReadFrom(base::ByteReader& in);

    // Replaces each text that holds a byte above 127 by convert(text) (the
    // loader's change of encoding); texts of plain ASCII and the extremes
    // are left alone.
    void ConvertNonAsciiTexts(std::string (*convert)(std::string_view));

    // Swaps the texts at i and j without touching the extremes.
    void SwapTexts(int i, int j);
    // Replaces the text at i without touching the extremes.
    void ReplaceText(int i, std::string_view s);
    // Reorders the texts: position i takes the text at from[i] (extremes
    // untouched); from must hold Count() valid positions.
    void Permute(const std::vector<int>& from);
    // Makes room for texts expected to be appended (counts and bytes).
    void Reserve(std::size_t count, std::size_t bytes);
    // Append for texts that do not point into this vector (the loader's
    // read buffer); the same result as Append.
    // readableEnd: the end of the memory that may be read from s's start.
    void AppendUnaliased(std::string_view s, const char* readableEnd) {
        const std::size_t at = m_chars.size();
        if (!m_inOrder || s.size() > kMaxBufferBytes - at || m_ends.size() >= kMaxCount) {
            Append(s);  // the general way, which also reports the limits
            return;
        }
        if (s.size() <= 16 && readableEnd - s.data() >= 16 && m_chars.capacity() - at >= 16) {
            // One fixed-size copy instead of a call; the extra bytes are cut off again.
            m_chars.resize(at + 16);
            std::memcpy(m_chars.data() + at, s.data(), 16);
            m_chars.resize(at + s.size());
        } else {
            m_chars.insert(m_chars.end(), s.data(), s.data() + s.size());
        }
        m_ends.push_back(static_cast<std::uint32_t>(at + s.size()));
    }
    // The strict conversion of the text at i (system separator, no fallback).
    bool TryNumber(int i, double& value) const;
    // The value at i as drawings and header fields read it: with the
    // system's decimal separator, else with the other one when the text
    // holds it; a text that is no number reads as 0.
    double NumberOrZero(int i) const;

private:
    // Offsets are 32-bit: one channel holds at most 4 GiB of text.
    static constexpr std::size_t kMaxBufferBytes = 0xFFFFFFFFu;
    static constexpr std::size_t kMaxCount = 0x7FFFFFFF;
    // WriteTo hands its record on in blocks of this many texts, each built
    // with this many spare bytes so that a short text is one fixed-size copy.
    static constexpr std::size_t kWriteBlockTexts = 65536;
    static constexpr std::size_t kCopySlackBytes = 16;

    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
    };

    void checkIndex(int i) const;
    std::string_view textAt(std::size_t i) const {
        if (m_inOrder) {
            const std::uint32_t begin = i == 0 ? 0 : m_ends[i - 1];
            return {m_chars.data() + begin, m_ends[i] - begin};
        }
        const Entry entry = m_entries[i];
        return {m_chars.data() + entry.offset, entry.length};
    }
    // Switches to an offset and a length per text.
    void leaveOrder();
    Entry store(std::string_view s);
    void extendExtremes(double value);
    void compactIfWasteful();

    BulkVector<char> m_chars;
    bool m_inOrder = true;
    BulkVector<std::uint32_t> m_ends;  // in order: text i ends at m_ends[i]
    BulkVector<Entry> m_entries;       // otherwise
    std::size_t m_liveBytes = 0;       // otherwise: bytes of the texts in m_entries
};

} // namespace kvx::testdata
