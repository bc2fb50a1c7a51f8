#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kvx::testdata {

// The list error of the ordered containers: an index outside the list.
// Its message is "List index out of bounds (i)".
class EListError : public std::out_of_range {
public:
    explicit EListError(std::int64_t index);
};

// An ordered list of 32-bit signed integers (the channel lists of axes).
// Every index outside the list raises EListError.
class TWPintegerArray {
public:
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    // Appends v and returns its index.
    int Add(std::int32_t v);
    void Delete(int i);
    void SetItem(int i, std::int32_t v);
    std::int32_t Item(int i) const;

    const std::vector<std::int32_t>& Items() const { return m_items; }

private:
    void check(int i) const;

    std::vector<std::int32_t> m_items;
};

} // namespace kvx::testdata
