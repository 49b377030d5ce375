/* Memory for the parsers' records (types, members, expression nodes,
 * declarations, parameter lists): one fixed-size element pool of the
 * utility library per record size, made on first use and destroyed as a
 * whole when the compile ends. A released record goes back to its pool and
 * is handed out again. Running out of memory ends the compile through the
 * fatal path. */
#ifndef RESCOMP_PARSE_PARSE_MEMORY_H
#define RESCOMP_PARSE_PARSE_MEMORY_H

#include <cstddef>

namespace rescomp {

// A zero-filled record of that size (at most kMaxParseRecord bytes).
void *parse_alloc(size_t size);
void parse_free(void *record);
// Destroys every pool; records handed out before are gone.
void parse_releaseMemory();

constexpr size_t kMaxParseRecord = 128;

struct FixedMemPool;
// The pool that records of that size come from; null before the first.
const FixedMemPool *parse_poolFor(size_t size);

template <class Record>
Record *parse_new() {
    static_assert(sizeof(Record) <= kMaxParseRecord);
    return static_cast<Record *>(parse_alloc(sizeof(Record)));
}

} // namespace rescomp

#endif
