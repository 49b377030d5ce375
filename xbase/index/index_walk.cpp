// Bounded check of a whole index file (see index_walk.h).
#include "index_walk.h"

#include <vector>

namespace xbase::index {
namespace {

// Walks one tag forward, checking order, then back over the same count.
int walkTag(IndexTag &tag, uint64_t maxEntries, IndexWalkResult &result) {
    auto cursor = tag.openCursor();
    const bool descending = tag.spec().descending;
    std::vector<uint8_t> previous;
    uint32_t previousRecno = 0;
    uint64_t count = 0;
    int status = cursor->first();
    // A positive status ends the loop without counting as an error, and the entry limit ends a
    // walk through pages that link in a circle.
    while (status == 0 && count < maxEntries) {
        auto key = cursor->currentKey();
        uint32_t recno = cursor->currentRecord();
        if (count > 0) {
            int c = tag.compareKeys(previous, key);
            // Equal keys fall back to record numbers: one key with records 5 then 3 gives c = 1,
            // which breaks an ascending tag but suits a descending one. The same key and record
            // twice gives 0 and passes.
            if (c == 0) c = previousRecno < recno ? -1 : (previousRecno > recno ? 1 : 0);
            if (descending ? c < 0 : c > 0) result.ordered = false;
        }
        previous.assign(key.begin(), key.end());
        previousRecno = recno;
        ++count;
        status = cursor->next();
    }
    if (status < 0) return status;
    result.entries += count;
    uint64_t back = 0;
    status = cursor->last();
    // Bounded by count as well. When the limit cut the forward pass short, this covers the last
    // count entries, not the ones seen before.
    while (status == 0 && back < count) {
        ++back;
        status = cursor->previous();
    }
    return status < 0 ? status : 0;
}

} // namespace

int walkIndexFile(const std::string &path, IndexFormat format, uint64_t maxEntriesPerTag,
                  IndexWalkResult *result) {
    IndexWalkResult local;
    // A caller that wants just the status may pass null.
    if (result == nullptr) result = &local;
    *result = IndexWalkResult{};
    int status = 0;
    auto file = openIndexFile(path, format, true, &status);
    if (!file) return status;
    for (int i = 0; i < file->tagCount(); ++i) {
        IndexTag *tag = file->tag(i);
        if (tag == nullptr) continue;
        ++result->tags;
        status = walkTag(*tag, maxEntriesPerTag, *result);
        if (status != 0) return status;
        // Also probe a seek into the middle of the key space.
        auto cursor = tag->openCursor();
        std::vector<uint8_t> probe(static_cast<size_t>(tag->spec().keyLength), 'M');
        status = cursor->seek(probe);
        // A positive seek status is accepted, since the probe key need not exist in the tag.
        if (status < 0) return status;
    }
    return 0;
}

} // namespace xbase::index
