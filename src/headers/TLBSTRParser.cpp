#include "headers/TLBSTRParser.h"

#include <algorithm>

namespace kvx::headers {

namespace {

// What a found fragment is overwritten with in the scanned copy.
constexpr char kBlank = '\x02';

} // namespace

void TLBSTRParser::Parse(std::string_view line) {
    m_fragments.clear();
    if (m_tokens.empty())
        return;
    std::string scanned(line);
    for (std::size_t k = 0; k < m_tokens.size(); ++k) {
        const TLBTOKEN& token = m_tokens[k];
        if (token.start.empty())
            continue;
        std::size_t p = scanned.find(token.start);
        while (p != std::string::npos) {
            // 0-based index of the fragment's last character.
            std::size_t last;
            if (token.end.empty()) {
                last = p + token.start.size() - 1;
            } else {
                const std::size_t q = scanned.find(token.end, p);
                if (q != std::string::npos)
                    last = q + token.end.size() - 1;
                else if (token.end.size() >= 2)
                    // No end text: the fragment is cut short as the scan has
                    // always done (a one-character fragment for a two-character end).
                    last = p + token.end.size() - 2;
                else
                    // A one-character end that never comes would give an
                    // empty fragment found again and again: the fragment
                    // runs to the end of the line instead.
                    last = scanned.size() - 1;
            }
            last = std::max(last, p);
            m_fragments.push_back({p + 1, last - p + 1, k});
            std::fill(scanned.begin() + static_cast<std::ptrdiff_t>(p),
                      scanned.begin() + static_cast<std::ptrdiff_t>(last) + 1, kBlank);
            p = scanned.find(token.start, last + 1);
        }
    }
    std::stable_sort(m_fragments.begin(), m_fragments.end(),
                     [](const TLBFRAG& a, const TLBFRAG& b) { return a.position < b.position; });
}

base::Result<TLBFRAG> TLBSTRParser::Fragment(std::size_t i) const {
    if (i >= m_fragments.size())
        return base::Error{std::string(kInvalidIndex), 0};
    return m_fragments[i];
}

} // namespace kvx::headers
