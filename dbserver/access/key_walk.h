/* Walking an index tag by key: seeking a key past deleted records,
 * stepping to the next record with the same key, and finding the tag
 * that has a given key expression. */
#ifndef DBSERVER_ACCESS_KEY_WALK_H
#define DBSERVER_ACCESS_KEY_WALK_H

#include "xbase/xbase.h"
#include <cstdint>

namespace dbserver {

// Seeks `key`, padded with blanks to the tag's key length (or, without a
// tag, to the width of the named field), in the selected tag, then steps
// over deleted records that carry the same key. 0 on a live record with
// the key; the engine's answer when it is not 0 (2 not found, 3 end ...);
// 0x8000 for a key longer than the key length or when the deleted records
// with the key run out into another key.
int32_t seekLiveKey(XbaseTable *table, XbaseTag *tag, const char *fieldName, const char *key);

// Skips one record (plainly, or through the filtered scan) and compares
// `text` with the tag's key of the record reached, both without trailing
// blanks: 0 equal, 0x8000 different, or the skip's own non-zero answer.
int32_t skipSameKey(XbaseTable *table, XbaseTag *tag, const char *text);
int32_t filterSkipSameKey(XbaseTable *table, XbaseTag *tag, const char *text, XbaseFilter *scan);

// Selects record order, then returns the first tag whose key expression,
// without blanks outside quotes, equals `text` without regard to case and
// that `accept` (when given) accepts; null when none.
using TagTest = bool (*)(XbaseTag *tag);
XbaseTag *findTagByExpression(XbaseTable *table, const char *text, TagTest accept = nullptr);

} // namespace dbserver

#endif
