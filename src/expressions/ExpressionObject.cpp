#include "expressions/ExpressionObject.h"

namespace kvx::expressions {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

const PropertyInfo* ClassInfo::FindProperty(const std::string& name) const {
    // Walks up the parents; a chain is bounded to guard against a cycle.
    const ClassInfo* info = this;
    for (int level = 0; info && level < 64; ++level, info = info->Parent)
        for (const PropertyInfo& property : info->Properties)
            if (sameName(property.Name, name))
                return &property;
    return nullptr;
}

} // namespace kvx::expressions
