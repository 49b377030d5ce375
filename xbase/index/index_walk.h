// Bounded check of a whole index file: opens it and walks every tag.
//
// Used by the fuzz target and by tests on foreign files. Every walk is
// bounded, so a damaged file ends in an error status, never a hang.
#ifndef XBASE_INDEX_INDEX_WALK_H
#define XBASE_INDEX_INDEX_WALK_H

#include <cstdint>
#include <string>

#include "index_file.h"

namespace xbase::index {

struct IndexWalkResult {
    int tags = 0;         // tags opened
    uint64_t entries = 0; // entries walked over all tags
    bool ordered = true;  // every tag's entries came in (key, recno) order
};

// Opens path read-only and walks each tag forward (and back), at most
// maxEntriesPerTag entries per tag. Returns 0 or the first error status.
int walkIndexFile(const std::string &path, IndexFormat format, uint64_t maxEntriesPerTag,
                  IndexWalkResult *result);

} // namespace xbase::index

#endif
