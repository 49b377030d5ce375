// Walks a tag once and checks the order of its entries (see entry_order.h).
#include "entry_order.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace xbase::index {

int entriesInOrder(IndexTag &tag, bool *inOrder) {
    *inOrder = true;
    std::unique_ptr<IndexCursor> cursor = tag.openCursor();
    int status = cursor->first();
    if (status == kIndexEnd) return 0;
    if (status != 0) return status;
    // Cursors of a descending tag walk the stored order backwards.
    const int direction = tag.spec().descending ? -1 : 1;
    std::vector<uint8_t> previous;
    std::unordered_set<uint32_t> recordsOfKey; // the records met under the current key
    for (bool started = false;; started = true) {
        std::span<const uint8_t> key = cursor->currentKey();
        int order = started ? direction * tag.compareKeys(key, previous) : 1;
        if (order < 0) {
            *inOrder = false;
            return 0;
        }
        if (order > 0) {
            recordsOfKey.clear();
            previous.assign(key.begin(), key.end());
        }
        if (!recordsOfKey.insert(cursor->currentRecord()).second) {
            *inOrder = false;
            return 0;
        }
        status = cursor->next();
        if (status == kIndexEnd) return 0;
        if (status != 0) return status;
    }
}

} // namespace xbase::index
