/* The catalog and locked-table list until the table layer is built. */
void closeCatalog() {}
void releaseLockedTables() {}
void cursorTable_clearFirstSlot() {}
