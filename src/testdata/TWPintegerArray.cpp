/*
 * Bounds errors carry the offending index in their message. Every accessor except Add and Count
 * checks the index first.
 */
#include "testdata/TWPintegerArray.h"

#include <string>

namespace kvx::testdata {

EListError::EListError(std::int64_t index)
    : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}

// A negative i is rejected before the cast to size_t, which would otherwise turn it into a huge
// index.
void TWPintegerArray::check(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= m_items.size())
        throw EListError(i);
}

int TWPintegerArray::Add(std::int32_t v) {
    m_items.push_back(v);
    return Count() - 1;
}

void TWPintegerArray::Delete(int i) {
    check(i);
    m_items.erase(m_items.begin() + i);
}

void TWPintegerArray::SetItem(int i, std::int32_t v) {
    check(i);
    m_items[static_cast<std::size_t>(i)] = v;
}

std::int32_t TWPintegerArray::Item(int i) const {
    check(i);
    return m_items[static_cast<std::size_t>(i)];
}

} // namespace kvx::testdata
