/* Resource files and the string lists kept in them. */
#ifndef APX_RESOURCE_H
#define APX_RESOURCE_H

#include "apx_types.h"

APX_BEGIN_DECLS
/* Longest member text of a string list, NUL included. */
enum { APX_MAX_STRING_LIST_TEXT = 512 };

/* Opens a resource file; mode 0 reads, 1 reads and writes (what is added
 * to the file, an alias string list, is written to it at once). Resources
 * are found through an index of the directory. Returns 0 and the handle, or
 * a non-zero result and handle 0 (a missing file, a short or inconsistent
 * directory, another mode; mode 1 also for a file that cannot be written). */
int apxResource_openFile(RscFileHandle *handle, const char *fileName, int mode);
int apxResource_closeFile(RscFileHandle handle);

/* Copies the text of member `member` of string list `listId` into `buffer`,
 * which must hold APX_MAX_STRING_LIST_TEXT bytes. A list compiled for
 * another platform is read in the native layout, converted as
 * apxResource_load converts. Returns 0, or a non-zero result with the
 * buffer untouched when the list or member does not exist (or the list does
 * not fit its data definition). */
int apxResource_loadFromStringList(char *buffer, RscFileHandle handle, int32_t listId, int32_t member);

/* A copy of resource (type, id) of an open resource file in a block of the
 * host heap, or null when the file or resource does not exist (handle 0, the
 * host's own resources, holds none in the stand-in). The copy is released
 * with apxResource_free.
 *
 * Conversion on load: in a file whose format number is not 0, a resource
 * of a type (other than 'dDef') that has a data definition (resource
 * 'dDef' with the type id as id, apx_datadef.h) comes in the host's native
 * layout: little-endian, IEEE doubles, alignments char 1, short 2, long 4,
 * double 8. The definition is walked over the stored bytes: each scalar is
 * read at its entry's alignment in its entry's byte order (shorts little-
 * or big-endian; longs little-, middle- or big-endian; doubles little- or
 * big-endian IEEE, or VAX D_floating, rounded to nearest even, a zero
 * exponent giving +0) and written at its native alignment; a struct's
 * members are placed relative to its start and its end padded to its
 * alignment (in the file the start entry's; natively its members' largest,
 * at least 4 with a variable-sized member); an open array's count word is
 * read from the data at the long alignment, its elements follow at their
 * own; a member after a variable-sized one follows the actual data (an
 * open array there at an alignment of at most 4). Padding is zero. The
 * result's size (apxResource_query) is that of the native layout. Null
 * when the bytes do not fit the definition (too short, a count past the
 * end, bytes left over) or the definition cannot describe data (an unknown
 * code or attribute, unbalanced structs, an empty struct, an array without
 * element, entries left over, nesting deeper than 64, a size that does not
 * match its entry count); a definition is never read outside its resource
 * nor a resource outside its bytes. A definition without entries (one
 * printed as text) leaves its type's resources as stored; so are
 * resources of format-0 files and of types without a definition. The walk
 * is prepared once per type and open file. */
void *apxResource_load(RscFileHandle handle, uint32_t type, int32_t id);
/* Queries an open resource file. outSize must be 4 and reserved 0; with
 * `what` 8, *(uint32_t *)out receives the number of resource types in the
 * file; with `what` 15, out is an array of that many uint32_t, filled with
 * the type ids in type-list order. Returns 0, APX_MISSING_ARGUMENT for a
 * null out, or APX_ERROR for an unknown handle or another query. */
int apxResource_queryFileHandle(void *out, int outSize, RscFileHandle handle, int what, int reserved);
/* Queries one resource type (class) of an open file. With `what` 3 and
 * *position 0, *id receives the id of the first entry of the type's entry
 * array (its lowest id). Returns 0, APX_MISSING_ARGUMENT for a null id or
 * position, or APX_ERROR for an unknown handle or type, a type without
 * entries, or another query or position. */
int apxResource_queryClass(int32_t *id, RscFileHandle handle, uint32_t typeId, int what,
                           const int32_t *position);
/* Releases a block from apxResource_load; null is ignored. */
void apxResource_free(void *resource);
/* Queries a block from apxResource_load: with `what` 1 its size in bytes.
 * Returns 0, APX_MISSING_ARGUMENT for a null value or block, or APX_ERROR
 * for a block the host did not hand out or another query. */
int apxResource_query(uint32_t *value, void *resource, int what);

/* The host's 32-bit hash of a text: FNV-1a over its bytes (offset basis
 * 2166136261, prime 16777619), the terminating zero excluded. flags must be
 * 0. Returns 0 with *hash set, APX_MISSING_ARGUMENT for a null hash or
 * text, or APX_ERROR for other flags (then *hash, when given, is 0). */
int apxResource_generateHashValue(uint32_t *hash, const char *text, int flags);

/* Alias tables (the 36-byte block of apx_rscfile.h, rsc::AliasTableBlock):
 * a module allocates the block on the host heap, the host initialises and
 * fills it; apxAvlTree_free empties it, after which the module frees the
 * block. */

/* Adds alias (hash, resource id, alias index) to table; initialised 0 on a
 * block's first alias (the host initialises it then), 1 afterwards; the
 * last two arguments must be 0. The host keeps its own copy of the text.
 * Returns 0, APX_MISSING_ARGUMENT for a null table or alias, APX_NO_MEMORY,
 * or APX_ERROR for a block that is not initialised when initialised is 1. */
int apxResource_addAliasToAliasTable(void *table, int initialised, const char *alias, uint32_t hash,
                                     int32_t resourceId, uint32_t aliasIndex, int reserved1, int reserved2);
/* Finds the alias of (*hash, *resourceId) in table: *aliasText receives the
 * host's copy (valid until the table is freed). The first and last
 * arguments must be 0. Returns 0, or APX_ERROR with *aliasText null. */
int apxResource_findAliasInfo(void *reserved1, const char **aliasText, void *table, const uint32_t *hash,
                              const int32_t *resourceId, int reserved2);
/* Appends to a file opened with mode 1 the alias string list of type
 * typeId (resource 'AlsL' with id typeId, apx_rscfile.h) from table, then
 * writes the directory anew after it (entry arrays, type list, header
 * offsets 76 and 80). Returns 0; APX_ERROR for a handle not opened with
 * mode 1, an empty or foreign table, a type the file lacks or one that
 * already has its list, or a failed write (the file then keeps its old
 * directory); APX_NO_MEMORY. */
int apxResource_flushAliasStringList(RscFileHandle handle, uint32_t typeId, void *table);
/* Releases what the host keeps in a tree block (an alias table); the block
 * itself stays the caller's. freeItem and userData must be 0. Returns 0, or
 * APX_ERROR for a block the host did not initialise (left as it is). */
int apxAvlTree_free(void *tree, void *freeItem, void *userData);
APX_END_DECLS

#endif
