#include "expressions/ExpressionObject.h"

#include "base/AsciiText.h"

namespace kvx::expressions {

const PropertyInfo* ClassInfo::FindProperty(const std::string& name) const {
    // Walks up the parents; a chain is bounded to guard against a cycle.
    const ClassInfo* info = this;
    for (int level = 0; info && level < 64; ++level, info = info->Parent)
        for (const PropertyInfo& property : info->Properties)
            if (base::equalsIgnoringCase(property.Name, name))
                return &property;
    return nullptr;
}

} // namespace kvx::expressions
