/* Cursor-table services that the cursor requests will provide; until
 * then there are no cursors to clear or close. */
void cursorTable_clearFirstSlot() {}
void cursorTable_closeAll() {}
