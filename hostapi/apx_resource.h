/* Resource files and the string lists kept in them. */
#ifndef APX_RESOURCE_H
#define APX_RESOURCE_H

#include "apx_types.h"

APX_BEGIN_DECLS
/* Longest member text of a string list, NUL included. */
enum { APX_MAX_STRING_LIST_TEXT = 512 };

/* Opens a resource file; mode 0 reads, 1 reads and writes.
 * Returns 0 and the handle, or a non-zero result and handle 0. */
int apxResource_openFile(RscFileHandle *handle, const char *fileName, int mode);
int apxResource_closeFile(RscFileHandle handle);

/* Copies the text of member `member` of string list `listId` into `buffer`,
 * which must hold APX_MAX_STRING_LIST_TEXT bytes. Returns 0, or a non-zero
 * result with the buffer untouched when the list or member does not exist. */
int apxResource_loadFromStringList(char *buffer, RscFileHandle handle, int32_t listId, int32_t member);

/* A copy of resource (type, id) of an open resource file in a block of the
 * host heap, or null when the file or resource does not exist (handle 0, the
 * host's own resources, holds none in the stand-in). The copy is released
 * with apxResource_free. */
void *apxResource_load(RscFileHandle handle, uint32_t type, int32_t id);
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
APX_END_DECLS

#endif
