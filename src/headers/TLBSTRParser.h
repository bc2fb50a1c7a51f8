#pragma once

#include "base/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::headers {

// A kind of delimited fragment: the text it starts with and the text it
// ends with (empty: the fragment is the start text alone). The third field
// is always 0.
struct TLBTOKEN {
    std::string start;
    std::string end;
    std::int32_t flags = 0;
};

// One fragment found in a line: position is the 1-based character index of
// its start text, length its length in characters, token the index of the
// token definition that found it.
struct TLBFRAG {
    std::size_t position = 0;
    std::size_t length = 0;
    std::size_t token = 0;
    // The 1-based index just after the fragment.
    std::size_t FragmentEnd() const { return position + length; }
};

// Finds the fragments of a line delimited by the token definitions, in
// position order. Each token definition is searched in turn; a found
// fragment is blanked out of the scanned copy so that a later definition
// does not find its text again.
class TLBSTRParser {
public:
    static constexpr std::string_view kInvalidIndex = "Invalid index!";

    void AddToken(TLBTOKEN token) { m_tokens.push_back(std::move(token)); }
    // Clears the fragments and, when there are token definitions, finds all
    // fragments of line (which is not changed).
    void Parse(std::string_view line);
    std::size_t FragmentCount() const { return m_fragments.size(); }
    // The i-th fragment in position order; "Invalid index!" outside the list.
    base::Result<TLBFRAG> Fragment(std::size_t i) const;
    const std::vector<TLBFRAG>& Fragments() const { return m_fragments; }

private:
    std::vector<TLBTOKEN> m_tokens;
    std::vector<TLBFRAG> m_fragments;
};

} // namespace kvx::headers
