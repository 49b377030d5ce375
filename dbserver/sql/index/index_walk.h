/* Answering a comparison through an index tag: seeking the constant's
 * value and walking the tag in the operator's direction, every row passed
 * through the row filter; and, as one walk for callers, the choice between
 * such a tag walk and the engine's filtered scan of the whole table. */
#ifndef DBSERVER_SQL_INDEX_INDEX_WALK_H
#define DBSERVER_SQL_INDEX_INDEX_WALK_H

#include "sql/eval/evaluator.h"
#include "sql/parse/tree.h"
#include "xbase/xbase.h"
#include <cstddef>
#include <cstdint>

namespace dbserver {

#ifndef TABSRV_KEY_LENGTH
#define TABSRV_KEY_LENGTH 240
#endif
// The build's key text: 240 bytes (.cdx) or 102 (.mdx), and its NUL.
constexpr size_t kKeyTextSize = TABSRV_KEY_LENGTH + 1;

// Evaluates `right` with the type of the tag's key as expected type,
// seeks it and positions by operator. keyText (keySize bytes, at least
// kKeyTextSize) receives the walk's key. 0 on a candidate row (which the
// caller still passes through the filter); 2, 3, 4 no candidate; 0x8000,
// 50, 5 failure. Flushes and unlocks the table.
int32_t seekByCondition(char *keyText, size_t keySize, XbaseTable *table, XbaseTag *tag, const SqlExpr *right,
                        int32_t op);

// From the current entry to the next row the filter accepts: 0 on it,
// 1 no more rows, or the filter's failure (0x8000); 0x8000 for an
// unknown operator. Flushes and unlocks the table.
int32_t nextByOperator(XbaseTag *tag, const char *keyText, int32_t op, RowFilter *filter);
int32_t nextEqual(XbaseTag *tag, const char *keyText, RowFilter *filter);
int32_t nextNotEqual(XbaseTag *tag, const char *keyText, RowFilter *filter);
int32_t skipToMatch(RowFilter *filter, int32_t direction);

// One walk over the rows of a table that satisfy a WHERE condition: by a
// tag when one comparison can use one, else by the filtered scan. A tag
// walk judges every row by the record itself: the tag's key expression
// evaluated on the record must meet the sought key under the operator, so
// a damaged or stale index never hands out a row the comparison rejects
// (such rows, and entries naming records past the record count, are
// stepped over and noted in the SQL trace).
struct ConditionWalk {
    RowFilter filter;
    int32_t indexed; // 1: walking `tag`
    XbaseTag *tag;
    int32_t op;
    char keyText[kKeyTextSize];
    XbaseFilter scan;
    int32_t atEnd;
    char soughtKey[kKeyTextSize]; // the constant's key text, as sought
    int32_t keyType;              // value type of the tag's key (C, D or N)
};

// Sets up the walk (looking for a tag) and positions it on the first row.
// 0 on a row or at the end (walk->atEnd), else a failure status.
// The walk's filter is the scan's user data: the record must stay where
// it is until the walk ends.
int32_t beginConditionWalk(ConditionWalk *walk, Condition *where, XbaseTable *table,
                           const TableRef *fromList);
// Moves to the next row: 0 on a row or at the end (walk->atEnd), else a
// failure status.
int32_t nextConditionRow(ConditionWalk *walk);

// Whether the current record is still one of the walk's rows: live, its
// key meeting the sought key (tag walks), and accepted by the condition.
// 0 yes, 1 no, or the condition's failure (0x8000). UPDATE and DELETE ask
// it again after reading a row under its lock.
int32_t walkAcceptsCurrentRow(ConditionWalk *walk);

// Whether the current record's key, by the walk's tag, meets the sought
// key under the walk's operator (false for a walk without a tag).
bool keyMeetsSought(const ConditionWalk *walk);

} // namespace dbserver

#endif
