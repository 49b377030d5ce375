/* Result sets: the columns (names, types, sizes) and current values of a
 * SELECT, described from the catalog and filled from the current rows.
 * Cursors and the reply builders use them. */
#ifndef DBSERVER_SQL_EVAL_RESULT_SET_H
#define DBSERVER_SQL_EVAL_RESULT_SET_H

#include <cstdint>
#include <vector>

#include "catalog/catalog_records.h"
#include "sql/eval/evaluator.h"
#include "sql/parse/tree.h"

namespace dbserver {

/* --- Result sets: the description of a statement's result columns (name,
 * value type with the nullable bit, packed size) and, after each fetch,
 * the current row's value texts; and the packing of types and sizes that
 * travel in reply buffers. */
// Bit 15 of a type word: the column admits nulls.
constexpr uint16_t kNullableBit = 0x8000;

struct ResultSet {
    int16_t count;   // n
    char **values;   // n value texts of the current row (host heap, owned)
    char **names;    // n column names (host heap, owned)
    uint16_t *types; // value type in bits 0-14, kNullableBit when nullable
    int32_t *sizes;  // packed size: (width << 8 | decimals) for decimal and integer, else width
    void *spare;     // end of the sizes array
    void *block;     // the block holding the four arrays (16n + 6 bytes)
};

// A zero-filled set for n columns (0..32767), or null.
ResultSet *newResultSet(int32_t n);
// Releases every name and value text, the arrays and the set (null is fine).
void freeResultSet(ResultSet *set);
// Column i (0..n-1) from a catalog column; with copyName the name is copied.
// 0, or 0x8000 for a bad index or no memory.
int32_t setResultColumn(ResultSet *set, int32_t i, const ColumnInfo *column, int copyName);

// Catalog lookups as the result-set code uses them.
int32_t lookupTableInfo(TableInfo *out, const char *owner, const char *table);
int32_t lookupColumnAt(ColumnInfo *out, const char *owner, const char *table, int32_t position);

void packTypeNullable(uint16_t *out, int32_t type, int32_t nullable);
// Either output may be null.
void unpackTypeNullable(int32_t *type, int32_t *nullable, uint16_t word);
// Nothing when out is null.
void packWidthDecimals(int32_t *out, int32_t width, int32_t decimals);
// high = packed & 0xFF00 (width x 256, unshifted), low = packed & 0xFF;
// nothing unless both outputs are given.
void unpackWidthDecimals(int32_t *high, int32_t *low, int32_t packed);

/* --- Describing the result columns of a SELECT: one ResultSet entry per
 * select item (its rendered text as name, its static type, and for a bare
 * column the catalog's nullability and packed size), or every column of
 * every FROM table for SELECT *. */
// A new set, or null (not a SELECT, a lookup failed, no memory).
ResultSet *describeSelect(const StmtObj *statement);
ResultSet *describeSelectList(const TableRef *fromList, int32_t count, SqlExpr *const *expressions);
ResultSet *describeAllColumns(const TableRef *fromList);

// The name of a result column from its rendered text: the text after its
// first ".", or the whole text.
const char *resultColumnName(const char *text);

/* --- Filling a ResultSet with the value texts of the current row: select
 * items evaluated (dates in display form), or every field of every FROM
 * table for SELECT *. */
// Releases the previous row's texts when `fetchedBefore`, then fills the
// set from the SELECT's tables (opened) at their current rows. 0 or 0x8000.
int32_t fetchRowValues(ResultSet *set, const StmtObj *statement, int32_t fetchedBefore);
int32_t fetchSelectListValues(ResultSet *set, const RowSource &rows, SqlExpr *const *expressions,
                              int32_t count);
int32_t fetchAllColumnValues(ResultSet *set, const TableRef *fromList);

// Releases and clears every value text of the set.
void clearResultValues(ResultSet *set);

/* --- A result set bound to the open tables of its SELECT: each result
 * column's field handle (or, for a computed select item, its expression)
 * resolved once when the cursor opens, so that a fetch copies each value
 * from the record through its handle, with no name lookup and no catalog
 * read. The column count is the description's. The binding is valid while
 * the SELECT's tables stay open. */
struct BoundColumn {
    XbaseField *field;   // the field read (null for a select item evaluated)
    const SqlExpr *expr; // a select item evaluated on each row; null for SELECT *
    int32_t form;        // how the text is made (result_set.cpp)
    int32_t status;      // for a column that cannot be read: the fetch's failure
};

struct RowBinding {
    const ResultSet *set;
    RowSource rows;                   // the walked table and the FROM list
    std::vector<BoundColumn> columns; // in result order, at most the set's count
    int32_t afterLast;                // answered once every column is filled (0, or a failure)
};

// Binds the set's columns to the SELECT's open tables; null when memory
// runs out. Columns that cannot be bound fail (or are evaluated) at fetch,
// as an unbound fetch would.
RowBinding *bindResultSet(const ResultSet *set, const StmtObj *statement);
void freeRowBinding(RowBinding *binding);

// Releases the previous row's texts, then fills the set from the bound
// fields at the tables' current rows. 0, or the failure (0x8000, or the
// evaluation's status); the texts filled before a failure stay.
int32_t fetchBoundRow(ResultSet *set, const RowBinding *binding);

} // namespace dbserver

#endif
