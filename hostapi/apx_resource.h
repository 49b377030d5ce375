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
APX_END_DECLS

#endif
