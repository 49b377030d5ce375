/* The compare functions of the sourcer trees. A missing or empty text
 * counts as no text; a record without alias sorts before one with. */
#include "sourcer/orderings.h"

#include <cstdint>
#include <cstring>

#include "apx_sourcer.h"

namespace rescomp::sourcer {

namespace {

// Orders records by comparing one field after another until two differ. The position and line
// orderings end in the name and key orderings, so records tie only when those agree too. Numbers
// are compared rather than subtracted, so 0xFFFFFFFF against 1 gives 1 and not a wrapped
// difference.
int compareUnsigned(uint32_t left, uint32_t right) { return left < right ? -1 : left > right ? 1 : 0; }

bool isNone(const char *text) { return !text || !*text; }

int compareNames(const char *left, const char *right) {
    return std::strcmp(left ? left : "", right ? right : "");
}

} // namespace

int compareMacrosByName(const void *left, const void *right) {
    auto *a = static_cast<const SourcerMacro *>(left);
    auto *b = static_cast<const SourcerMacro *>(right);
    // The hash decides first, so the order is not alphabetical, and the names matter only when two
    // hashes are equal.
    if (int order = compareUnsigned(a->hash, b->hash)) return order;
    return compareNames(a->name, b->name);
}

int compareMacrosByPosition(const void *left, const void *right) {
    auto *a = static_cast<const SourcerMacro *>(left);
    auto *b = static_cast<const SourcerMacro *>(right);
    if (int order = compareUnsigned(a->fileIndex, b->fileIndex)) return order;
    if (int order = compareUnsigned(a->line, b->line)) return order;
    return compareMacrosByName(left, right);
}

int compareRecordsByKey(const void *left, const void *right) {
    auto *a = static_cast<const SourcerRscRec *>(left);
    auto *b = static_cast<const SourcerRscRec *>(right);
    if (int order = compareUnsigned(a->type, b->type)) return order;
    if (int order = compareUnsigned(a->rscId, b->rscId)) return order;
    bool leftNone = isNone(a->alias), rightNone = isNone(b->alias);
    // Two records without an alias tie, and strcmp is reached only when both sides have text. A
    // null and an empty alias count as the same.
    if (leftNone || rightNone) return leftNone == rightNone ? 0 : leftNone ? -1 : 1;
    return std::strcmp(a->alias, b->alias);
}

int compareRecordsByLine(const void *left, const void *right) {
    auto *a = static_cast<const SourcerRscRec *>(left);
    auto *b = static_cast<const SourcerRscRec *>(right);
    if (int order = compareUnsigned(a->startLine, b->startLine)) return order;
    return compareRecordsByKey(left, right);
}

} // namespace rescomp::sourcer
