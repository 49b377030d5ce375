/* Table references: one entry per table a statement names, chained into a
 * list, with the table's open data file once it has been opened. */
#ifndef DBSERVER_TABLE_TABLE_REF_H
#define DBSERVER_TABLE_TABLE_REF_H

struct XbaseTable;

namespace dbserver {

struct TableRef {
    char *qualifier;      // upper case; null when none
    char *tableName;      // upper case
    char *alias;          // upper case; null when none
    XbaseTable *dataFile; // the engine's handle; null until opened
    TableRef *next;
};

// A new entry with upper-case copies of both names (the qualifier may be
// null), no alias, no open file, no next entry; null without a name or memory.
TableRef *newTableRef(const char *qualifier, const char *name);

// Closes an entry's open data file, releases its texts and the entry (null is fine).
void freeTableRef(TableRef *entry);

// Releases every entry of a list.
void freeTableRefList(TableRef *list);

// Closes the entry's open data file, if any, and forgets it.
void closeTableRefFile(TableRef *entry);

} // namespace dbserver

#endif
