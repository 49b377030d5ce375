/* Text helpers: trimming, case, path components, statement classification,
 * a growable text, text spans, and blanks squeezed out of expressions. */
#ifndef DBSERVER_BASE_TEXT_H
#define DBSERVER_BASE_TEXT_H

#include <cstddef>

namespace dbserver {

/* --- Trimming, case, path components, statement classification, a growable
 * text and text spans. */
void trimBlanks(char *text);
void trimRight(char *text);
void trimLine(char *text);
void stripTrailingBackslash(char *text);
void upperCase(char *text);
// Copies the text after the last '/' into out (size bytes).
void lastPathComponent(char *out, size_t size, const char *path);

enum StatementClass {
    STMT_NONE = 1,
    STMT_OTHER = 2,
    STMT_SELECT = 3,
    STMT_UPDATE = 4,
    STMT_CONNECT = 5,
    STMT_DISCONNECT = 6,
    STMT_FORMS = 7,
    STMT_RELOAD = 8,
    STMT_INSERT = 9,
    STMT_COMMIT = 10,
    STMT_ROLLBACK = 11,
    STMT_HANDLES = 12,
    STMT_DELETE = 13
};
int classifyStatement(const char *text);

// Growable text: inline up to 2048 bytes, then on the host heap.
struct DynString {
    char *text;
    size_t length;
    size_t heapCapacity; // 0 while inline
    char inlineBuffer[2048];
};
void dynString_init(DynString *s);
void dynString_reset(DynString *s);
// Appends n bytes; false when the heap block cannot be had (s unchanged).
bool dynString_append(DynString *s, const char *text, size_t n);
bool dynString_set(DynString *s, const char *text);

struct TextSpan {
    const char *text;
    size_t length;
};
void span_trim(TextSpan *span);
void span_trimLine(TextSpan *span);

/* --- Removing the blanks of an expression text that lie outside quotes, so
 * that two spellings of one key expression compare equal. */
// Copies the text onto itself without the blanks outside quoted parts;
// either quote character (" or ') toggles the inside-quotes state.
void squeezeBlanks(char *text);

/* --- Host-heap copies of texts. */
// A host-heap copy, or null for a null text or no memory.
char *dupString(const char *text);

// Column names of column references, SET items and INSERT column lists.
inline constexpr size_t COLUMN_NAME_BYTES = 10;

// A copy of the text as written; null for a null text or without memory.
char *copyText(const char *text);

// An upper-case copy of at most maxBytes bytes of the name (0: all of it);
// null for a null name or without memory.
char *copyUpperName(const char *name, size_t maxBytes = 0);

} // namespace dbserver

#endif
