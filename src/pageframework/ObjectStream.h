#pragma once

#include "pageframework/PersistentComponent.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Result.h"

#include <memory>
#include <utility>

namespace kvx::pageframework {

// Appends one complete object record for object: nothing is written before
// it or after it, so records written one after the other lie back to back.
void WriteObject(base::ByteWriter& out, const PersistentComponent& object);

// Reads one complete record at in's position into an existing object,
// whatever class the record names. On success in stands right after the
// record's final end marker. On failure in fails with the same error (its
// offset where the fault was found) and the object keeps the properties
// read before it. Records embedded in the binary properties of a record
// are read with nested calls, at most 16 deep.
base::Result<void> ReadObject(base::ByteReader& in, PersistentComponent& object);

// Reads a record into a fresh T(args...) and hands it over only on success.
template <class T, class... Args>
base::Result<std::unique_ptr<T>> readNewObject(base::ByteReader& in, Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    const base::Result<void> read = ReadObject(in, *object);
    if (!read)
        return read.error();
    return object;
}

} // namespace kvx::pageframework
