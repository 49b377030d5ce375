// Filtered scans: walking the rows a caller's callback accepts.
#include <cstring>

#include "api/api_support.h"

namespace {

// From the position a move left (its answer in `status`), steps in
// `direction` until the callback accepts a row.
int walkToAccepted(XbaseFilter *scan, int status, long direction) {
    // The caller makes the first move and passes its answer in, so top, bottom, skip and seek
    // share this loop.
    XbaseTable *table = scan->table;
    while (true) {
        // Errors and end codes from a move return before the callback can be asked about a row
        // that isn't there.
        if (status != 0) return status;
        if (table->eof) return XBASE_EOF;
        int answer = scan->callback(scan->user);
        if (answer == XBASE_ACCEPT) return 0;
        // An answer other than accept or reject ends the scan and reaches the caller unchanged,
        // leaving the table on that row.
        if (answer != XBASE_REJECT) return answer;
        status = table->skip(direction);
    }
}

bool valid(const XbaseFilter *scan) { return scan && scan->table && scan->callback; }

} // namespace

extern "C" int xbase_filterInit(XbaseFilter *scan, XbaseTable *table, XbaseRowFilter callback, void *user) {
    if (!scan) return XBASE_ERR_ARGUMENT;
    // The fields are stored even when one is null, so valid() turns down later calls on the same
    // scan.
    scan->table = table;
    scan->callback = callback;
    scan->user = user;
    return table && callback ? 0 : XBASE_ERR_ARGUMENT;
}

extern "C" int xbase_filterTop(XbaseFilter *scan) {
    if (!valid(scan)) return XBASE_ERR_ARGUMENT;
    return walkToAccepted(scan, scan->table->top(), 1);
}

extern "C" int xbase_filterBottom(XbaseFilter *scan) {
    if (!valid(scan)) return XBASE_ERR_ARGUMENT;
    int status = walkToAccepted(scan, scan->table->bottom(), -1);
    // Running backwards off the first row means that no row was accepted, which xbase_filterTop()
    // reports as XBASE_EOF; both ends give the same code.
    return status == XBASE_BOF ? XBASE_EOF : status;
}

extern "C" int xbase_filterSkip(XbaseFilter *scan, long count) {
    if (!valid(scan)) return XBASE_ERR_ARGUMENT;
    long direction = count < 0 ? -1 : 1;
    long steps = count < 0 ? -count : count;
    // A count of 0 neither moves nor asks the callback.
    if (steps == 0) return scan->table->eof ? XBASE_EOF : 0;
    // Counts accepted rows, not table rows: with a count of 2 and rows rejected, accepted,
    // rejected, accepted ahead, it stops on the fourth.
    for (long i = 0; i < steps; ++i) {
        int status = walkToAccepted(scan, scan->table->skip(direction), direction);
        if (status != 0) return status;
    }
    return 0;
}

extern "C" int xbase_filterSeek(XbaseFilter *scan, const char *key) {
    if (!valid(scan)) return XBASE_ERR_ARGUMENT;
    XbaseTable *table = scan->table;
    int status = table->seekText(key);
    // A miss isn't final: the walk goes on from where the seek left the table, and the key
    // comparison below decides the result.
    if (status == XBASE_NOT_FOUND) status = 0;
    status = walkToAccepted(scan, status, 1);
    if (status != 0) return status;
    // Equal when the accepted row's key starts with the sought key.
    xbase::TagCore *core = table->selected->core;
    std::vector<uint8_t> sought, found;
    if (core->seekKeyFromText(key ? key : "", &sought) != 0 ||
        core->keyFor(table->record.data(), table->recno, table->dbf().recordCount(), &found) != 0)
        return XBASE_NOT_FOUND;
    // The size test comes first so memcmp stays within found. Sought "AB" matches "ABC", but "ABC"
    // doesn't match "AB".
    bool equal =
        sought.size() <= found.size() && std::memcmp(sought.data(), found.data(), sought.size()) == 0;
    return equal ? 0 : XBASE_NOT_FOUND;
}
