/* Cursor-table services for a build without the cursor table: no cursors
 * to clear or close. Weak, so the cursor table's own definitions win. */
__attribute__((weak)) void cursorTable_clearFirstSlot() {}
__attribute__((weak)) void cursorTable_closeAll() {}
