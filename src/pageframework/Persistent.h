#pragma once

namespace kvx::pageframework {

class ClassDescription;
class ExtraPropertyFiler;

// Anything whose state the object property stream stores: the streamed
// components and the nested objects (fonts, pens, brushes, string lists,
// bitmaps, borders) whose properties they flatten into their own records.
class Persistent {
public:
    virtual ~Persistent() = default;

    // The class's persisted properties, inherited ones first.
    virtual const ClassDescription& classDescription() const = 0;
    // Names the properties that are not in the table (typed or binary). A
    // class that overrides it lets its base name its own first.
    virtual void DefineExtraProperties(ExtraPropertyFiler& filer) const;

    // Lets derived value types default their own comparison (a defaulted
    // comparison cannot reach a protected one of its base).
    bool operator==(const Persistent&) const = default;

protected:
    Persistent() = default;
    Persistent(const Persistent&) = default;
    Persistent& operator=(const Persistent&) = default;
};

} // namespace kvx::pageframework
