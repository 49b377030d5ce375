/* The cursor life of a SELECT: open (tables opened, first row found),
 * fetch (the current row's values into the result set, then on to the
 * next row) and close. Only the first table of the FROM list is walked;
 * the others are read at the row their engine position stands on. */

#include "sql/run/cursor.h"

#include <cstring>
#include <strings.h>

#include "apxapi.h"
#include "sql/eval/result_set.h"
#include "sql/run/sql_call.h"
#include "table/locked_tables.h"
#include "table/open_table.h"

namespace dbserver {

namespace {

SelectStmt *selectOf(const Cursor *cursor) {
    if (!cursor->statement || cursor->statement->kind != SQL_STMT_SELECT) return nullptr;
    return static_cast<SelectStmt *>(cursor->statement->record);
}

// A table held by DS_LockTable is one handle that every statement and
// cursor naming it shares, and they move it. The cursor keeps the record
// its walk stands on and puts the handle back there, with the walk's
// order, before it reads the row and moves on.
void rememberRow(Cursor *cursor) {
    XbaseTable *table = cursor->walk.filter.table;
    if (table && !cursor->walk.atEnd) cursor->record = xbase_recordNumber(table);
}

int32_t returnToRow(Cursor *cursor) {
    XbaseTable *table = cursor->walk.filter.table;
    if (!table || !isSharedTable(table)) return STATUS_OK;
    xbase_selectTag(table, cursor->walk.indexed ? cursor->walk.tag : nullptr);
    return xbase_go(table, cursor->record) == 0 ? STATUS_OK : STATUS_FAILURE;
}

} // namespace

Cursor *newCursor(StmtObj *statement) {
    clearSqlErrors();
    auto *cursor = static_cast<Cursor *>(dlmSystem_apxCalloc(1, sizeof(Cursor)));
    if (cursor) cursor->statement = statement;
    return cursor;
}

int32_t cursorOpenScan(Cursor *cursor) {
    SelectStmt *select = selectOf(cursor);
    if (!select || !select->fromList) return STATUS_FAILURE;
    if (openTableList(select->fromList, 1) != STATUS_OK) return STATUS_FAILURE;
    XbaseTable *walked = select->fromList->dataFile;
    int32_t status = beginConditionWalk(&cursor->walk, select->where, walked, select->fromList);
    if (status != STATUS_OK) {
        closeTableList(select->fromList);
        return status;
    }
    cursor->indexed = cursor->walk.indexed ? 1 : 0;
    rememberRow(cursor);
    // A seek or scan that finds no first row leaves the cursor at its end.
    if (cursor->walk.atEnd) cursor->atEnd = 1;
    return STATUS_OK;
}

int32_t openCursor(Cursor *cursor) {
    clearSqlErrors();
    if (!cursor || cursor->open) return STATUS_FAILURE;
    int32_t status = cursorOpenScan(cursor);
    if (status != STATUS_OK) return status;
    if (cursor->description) {
        cursor->binding = bindResultSet(cursor->description, cursor->statement);
        if (!cursor->binding) {
            SelectStmt *select = selectOf(cursor);
            if (select) closeTableList(select->fromList);
            return STATUS_FAILURE;
        }
    }
    cursor->open = 1;
    return STATUS_OK;
}

int32_t fetchCursor(Cursor *cursor, ResultSet *set) {
    clearSqlErrors();
    if (!cursor || !cursor->open || !set) return STATUS_FAILURE;
    if (cursor->atEnd) return cursor->failure != STATUS_OK ? cursor->failure : STATUS_NO_MORE_ROWS;
    int32_t status = returnToRow(cursor);
    if (status != STATUS_OK) return status;
    status = cursor->binding && cursor->binding->set == set
                 ? fetchBoundRow(set, cursor->binding)
                 : fetchRowValues(set, cursor->statement, cursor->fetched);
    if (status != STATUS_OK) return status;
    cursor->fetched = 1;
    status = nextConditionRow(&cursor->walk);
    rememberRow(cursor);
    if (status != STATUS_OK) cursor->failure = status;
    if (status != STATUS_OK || cursor->walk.atEnd) cursor->atEnd = 1;
    return STATUS_OK;
}

int32_t closeCursor(Cursor *cursor, int freeStatement) {
    clearSqlErrors();
    if (!cursor || !cursor->open) return STATUS_FAILURE;
    SelectStmt *select = selectOf(cursor);
    freeRowBinding(cursor->binding);
    cursor->binding = nullptr;
    int32_t status = select ? closeTableList(select->fromList) : STATUS_FAILURE;
    if (freeStatement == 1) {
        freeSqlStatement(cursor->statement);
        cursor->statement = nullptr;
    }
    cursor->open = 0;
    return status;
}

bool cursorReadsTable(const Cursor *cursor, const char *alias) {
    if (!cursor || !cursor->open || !alias) return false;
    const SelectStmt *select = selectOf(cursor);
    for (const TableRef *ref = select ? select->fromList : nullptr; ref; ref = ref->next) {
        const char *open = ref->dataFile ? xbase_alias(ref->dataFile) : nullptr;
        if (open && strcasecmp(open, alias) == 0) return true;
    }
    return false;
}

/* --- The cursor slots. Every slot is free at load; DS_OpenCursor takes the
 * lowest free one and DS_CloseCursor (or closing the database) frees it. */
namespace {
CursorSlot slots[kCursorSlotCount];
}

int32_t extmain_allocCursor(int32_t *slot, int32_t mode) {
    if (!slot || mode != 1) return STATUS_NO_FREE_CURSOR;
    for (int32_t i = 0; i < kCursorSlotCount; ++i) {
        if (!slots[i].cursor.open) {
            *slot = i;
            return STATUS_OK;
        }
    }
    return STATUS_NO_FREE_CURSOR;
}

CursorSlot *cursorSlotAt(int32_t slot) {
    if (slot < 0 || slot >= kCursorSlotCount) return nullptr;
    return &slots[slot];
}

int32_t releaseCursorSlot(CursorSlot *slot) {
    if (!slot) return STATUS_FAILURE;
    int32_t status = closeCursor(&slot->cursor, 1);
    freeResultSet(slot->resultSet);
    std::memset(static_cast<void *>(slot), 0, sizeof *slot);
    return status;
}

// A cursor still open in the first slot (a second start-up) is closed
// rather than forgotten, so its tables and statement are not lost.
void cursorTable_clearFirstSlot() {
    if (slots[0].cursor.open) releaseCursorSlot(&slots[0]);
    std::memset(static_cast<void *>(&slots[0]), 0, sizeof slots[0]);
}

void cursorTable_closeAll() {
    for (CursorSlot &slot : slots)
        if (slot.cursor.open) releaseCursorSlot(&slot);
}

bool cursorTable_readsTable(const char *alias) {
    for (const CursorSlot &slot : slots)
        if (cursorReadsTable(&slot.cursor, alias)) return true;
    return false;
}

} // namespace dbserver
