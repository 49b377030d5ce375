/* The cursor slots. Every slot is free at load; DS_OpenCursor takes the
 * lowest free one and DS_CloseCursor (or closing the database) frees it. */
#include "sql/cursor_table.h"

#include <cstring>

#include "apxapi.h"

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
