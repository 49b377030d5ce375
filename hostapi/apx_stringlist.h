/* The host's string lists: members indexed from 0, each a text owned by the
 * list and a fixed number of 32-bit information fields (the same number for
 * every member, set when the list is made). Results: 0 success or found;
 * APX_ERROR (0x8000) for an index or field out of range, a null list or a
 * text not found, never a write outside the list; APX_NO_MEMORY when the
 * host has no memory. */
#ifndef APX_STRINGLIST_H
#define APX_STRINGLIST_H

#include "apx_types.h"

APX_BEGIN_DECLS
typedef struct StringListOpaque *StringList;

/* A list of `members` members with empty texts and zero fields, each with
 * `infoFields` information fields; null without memory or for a negative
 * count. */
StringList apxStringList_create(int32_t members, int32_t infoFields);
/* Inserts `count` empty members before member `position`; -1 (or the
 * member count) appends them. */
int apxStringList_insertMember(StringList list, int32_t position, int32_t count);
/* Copies `text` (null: empty) into member `index`, and, when info is not
 * null, the list's number of fields from info. */
int apxStringList_setMember(StringList list, int32_t index, const char *text, const uint32_t *info);
/* *text receives the member's own text (owned by the list, valid until the
 * member changes) and *info the address of its fields (valid until members
 * are inserted; null when the list has no fields); either may be null. */
int apxStringList_getMember(const char **text, uint32_t **info, StringList list, int32_t index);
/* *index receives the first member whose text equals `text` (bytes
 * compared); APX_ERROR when none does or `text` is null. */
int apxStringList_search(int32_t *index, const char *text, StringList list);
int apxStringList_getInfoField(uint32_t *value, StringList list, int32_t index, int32_t field);
int apxStringList_setInfoField(StringList list, int32_t index, int32_t field, uint32_t value);
/* Frees the list and its texts; nothing for null. Returns 0. */
int apxStringList_destroy(StringList list);
APX_END_DECLS

#endif
