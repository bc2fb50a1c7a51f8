#include "pageframework/ObjectStream.h"

#include "pageframework/ObjectStreamReader.h"
#include "pageframework/ObjectStreamWriter.h"

namespace kvx::pageframework {

namespace {

constexpr int kMaxEmbeddedRecords = 16;
thread_local int tRecordDepth = 0;

// Counts the ReadObject calls in progress on this thread: a binary property
// may hold records whose binary properties hold records again.
class RecordDepthGuard {
public:
    RecordDepthGuard() { ++tRecordDepth; }
    ~RecordDepthGuard() { --tRecordDepth; }
    RecordDepthGuard(const RecordDepthGuard&) = delete;
    RecordDepthGuard& operator=(const RecordDepthGuard&) = delete;
    bool tooDeep() const { return tRecordDepth > kMaxEmbeddedRecords; }
};

} // namespace

void WriteObject(base::ByteWriter& out, const PersistentComponent& object) {
    ObjectStreamWriter(out).writeRecord(object);
}

base::Result<void> ReadObject(base::ByteReader& in, PersistentComponent& object) {
    if (!in.ok())
        return in.takeError();
    const RecordDepthGuard guard;
    if (guard.tooDeep()) {
        in.fail("Nesting too deep");
        return in.takeError();
    }
    ObjectStreamReader reader(in);
    if (reader.readRecord(object))
        return {};
    in.seek(reader.errorOffset());
    in.fail(reader.errorMessage());
    return in.takeError();
}

} // namespace kvx::pageframework
