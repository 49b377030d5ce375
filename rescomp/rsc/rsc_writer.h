/* The resource file writer: the output position the statement code and the
 * value writer write through, the file's header, the type table that
 * collects one directory entry per resource, the sorted entry arrays and
 * the type list written at the finish, the duplicate report, the alias
 * tables the host fills and the alias string lists it appends, and the
 * header rewrite for a version or an identification text. The records are
 * those of hostapi/apx_rscfile.h, which the host's reader includes too.
 *
 * The file's layout (format 0, or the layout of every other format number)
 * is fixed when the type table is created, right before the output is
 * opened: the header says it, and the alias parts, the sort's tie rule,
 * the duplicate test and the alias lists follow it for the whole compile,
 * also when a platform pragma later changes the data's format number.
 * Nothing here writes without -o; the position is then always 0. The
 * compile driver calls the open, finish and release steps; the resource
 * statements add types and entries. */
#ifndef RESCOMP_RSC_RSC_WRITER_H
#define RESCOMP_RSC_RSC_WRITER_H

#include <cstdint>
#include <cstdio>

#include "apx_rscfile.h"

namespace rescomp {

enum {
    RSC_TYPE_TABLE_GROWTH = 50, // rows added each time the table is full
    RSC_ENTRY_GROWTH = 35,      // entries added each time a row is full
    RSC_ALIAS_TABLE_SIZE = 36,  // the host's alias table block
    RSC_FORMAT0_ALIAS = 16      // alias bytes kept by a format-0 entry
};

// ---- Output position --------------------------------------------------------
// The logical offset at which the next byte will be written (buffered bytes
// included); 0 without -o.
int32_t rscOut_tell();
// Without -o nothing; else writes out the buffered bytes and moves the file
// position as fseek does (mode 0 from the start, 2 from the end), which the
// stream takes as its base. A failed seek is fatal ("Error during file
// seek.").
void rscOut_seek(int mode, int32_t offset);
// Overwrites count bytes at an earlier position when all of them are still
// in the output's buffer (no flush, no seek); false, with nothing changed,
// when they are not or there is no output.
bool rscOut_overwriteBuffered(int32_t position, const void *bytes, uint32_t count);
// Appends count bytes to the output (nothing without -o). The value writer
// writes every byte of resource data through it.
void rscOut_writeBytes(const void *bytes, uint32_t count);

// ---- Opening the output -----------------------------------------------------
// Creates the output stream ("unable to open dumpstream."), opens the -o
// file for binary reading and writing with truncation ("unable to open
// output file."), builds the header and writes it; each failure is fatal. formatNumber is the one in force (from
// -f or the native default); dataProps the nine data properties of the
// first platform row with that number (ignored, may be null, in format 0).
void compile_openOutputFile(int32_t formatNumber, const int32_t *dataProps);
// Builds the 340 header bytes of a new file into header (as written at
// open: standard text, 0x500, version 0, magic, zero offsets).
void rscOut_buildHeader(rsc::FileHeader &header, int32_t formatNumber, const int32_t *dataProps);

// ---- The type table ---------------------------------------------------------
// One row per resource class (and one for 'dDef'): the type-list row as it
// is written, and while the compile runs its entry array and alias table.
struct RscTypeRow {
    rsc::TypeListRow list;    // typeId, entryCount, entriesOffset once written,
                              // nextAliasIndex, aliasMarker
    rsc::DirEntry *entries;   // null once written; room for `capacity`
    uint32_t capacity;        //
    void *aliasTable;         // RSC_ALIAS_TABLE_SIZE host-heap bytes, or null
    uint32_t aliasTableInUse; // 1 once the host initialised the block
};

// Empty table for 50 types ("Unable to malloc for Type List Table.",
// fatal); fixes the file's layout from the format number in force.
void rscTypes_createTable(int32_t formatNumber);
// True when the file's layout is format 0 (fixed by rscTypes_createTable).
bool rscTypes_layoutIsFormat0();
// A new row for typeId: count 0, next alias index 1, no alias table. A type
// id already in the table is fatal ("duplicate Type Identifier. Check
// \"resourceclass\"."), and so is a failed allocation ("Memory allocation
// error in addType.").
RscTypeRow *addType(uint32_t typeId);
// Appends an entry (0, id, offset, size, alias part). A null row is fatal
// ("Bad pointer passed in to addTypeEntry."), and so is a failed growth
// ("Memory allocation error in addTypeEntry."). alias is the pending alias
// (null or "" for none); when the entry uses it, its first character is set
// to 0. 'dDef' entries never carry an alias.
void addTypeEntry(RscTypeRow *row, int32_t resourceId, uint32_t offset, uint32_t size, char *alias);
// The shared 'dDef' row, created with addType on first use.
RscTypeRow *rscTypes_dataDefRow();
// Forgets the 'dDef' row (the statement loop starts without one).
void rscTypes_forgetDataDefRow();
// Rows in the table (0 when none was created).
int rscTypes_count();
// Row i (0-based, in table order), or null.
RscTypeRow *rscTypes_row(int i);

// ---- The finish ---------------------------------------------------------------
// Sorts each row's entries, reports duplicates, writes the entry arrays
// (unless errors were seen) and the type list, and patches the header at
// offsets 76 and 80. With no type: "There must be at least 1 resource
// defined. Aborted.\n", errors seen, nothing written.
void rscTypes_writeDirectory();
// After the directory has been written and the stream flushed, when the
// source set a version or an identification text: rewrites the header of
// file at offset 0. The identification text loses only its quotes; an
// unquoted text is kept whole (at most 63 characters); 0x1A follows it.
void compile_rewriteHeader(FILE *file);
// After the output was closed, in the file's format-5 layout: the host
// appends the alias string list of every row with an alias table
// (unless errors were seen); every alias table is released either way.
void rscTypes_flushAliases(const char *fileName);
// Clean-up: releases every alias table and entry array still held, then
// the table. Without -o a compile that defined no resource prints "There
// must be at least 1 resource defined. Aborted.\n" here.
void rscTypes_freeTable();

// ---- For tests ----------------------------------------------------------------
// The sort's order of two entries of the file's layout (negative: a first).
int rscTypes_compareEntries(const void *a, const void *b, void *layoutIsFormat0);
// Host-heap alias table blocks this compile still holds.
int rscTypes_liveAliasTables();

} // namespace rescomp

#endif
