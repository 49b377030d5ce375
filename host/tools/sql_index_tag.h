/* Adding an index tag to a table of a database directory through the xBase
 * engine, and naming its index file in the table's catalog row (MDXFILE of
 * sqltable) so that the server opens the index with the table. The server
 * has no statement that makes an index; the shell's demo database, the
 * differential test and the SQL benchmark make theirs this way.
 *
 * Compiled against one engine flavour: into a small loadable library per
 * flavour for the host program, and into the tests and benchmarks of that
 * flavour. The database must not be open in a server while this runs. */
#ifndef HOST_TOOLS_SQL_INDEX_TAG_H
#define HOST_TOOLS_SQL_INDEX_TAG_H

extern "C" {

// Adds tag `tagName` with key `expression` to the production index of the
// PUBLIC table `table` in `directory`, and sets the table's MDXFILE. 0 on
// success, else a negative engine error or 0x8000 (no such table).
int sqlIndexTag_add(const char *directory, const char *table, const char *tagName, const char *expression);

typedef int (*SqlIndexTagAddFunction)(const char *, const char *, const char *, const char *);
}

#endif
