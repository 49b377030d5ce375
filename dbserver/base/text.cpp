/* Text helpers of every layer: trimming, classification, growable texts,
 * blank squeezing and host-heap copies. */

#include "base/text.h"

#include <cctype>
#include <cstring>

#include "apx_allocator.h"
#include "apx_string.h"
#include "apxapi.h"

namespace dbserver {

// Only blanks are removed; tabs and newlines count as text and stop the trimming.
void trimRight(char *text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void trimBlanks(char *text) {
    trimRight(text);
    size_t start = 0;
    while (text[start] == ' ') ++start;
    // Source and target overlap, hence memmove; the extra byte brings the NUL along.
    if (start) std::memmove(text, text + start, std::strlen(text + start) + 1);
}

// Trimming comes before the cut, so blanks standing in front of the newline stay: "  ab \ncd"
// becomes "ab " with its blank.
void trimLine(char *text) {
    trimBlanks(text);
    if (char *newline = std::strchr(text, '\n')) *newline = '\0';
}

void stripTrailingBackslash(char *text) {
    size_t n = std::strlen(text);
    // At most one backslash goes, and an empty text is left alone.
    if (n > 0 && text[n - 1] == '\\') text[n - 1] = '\0';
}

void upperCase(char *text) {
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
    // behaviour is undefined.
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// A path without '/' is copied from its start, and one ending in '/' gives an empty text. The size
// must be at least 1, because size - 1 is computed unchecked; longer names are cut.
void lastPathComponent(char *out, size_t size, const char *path) {
    const char *slash = std::strrchr(path, '/');
    const char *start = slash ? slash + 1 : path;
    size_t n = strnlen(start, size - 1);
    std::memcpy(out, start, n);
    out[n] = '\0';
}

// Decides by the first word alone, in any case: "select * from t" is STMT_SELECT. The word ends
// only at white space, so "SELECT*" matches no row and is STMT_OTHER.
int classifyStatement(const char *text) {
    char word[128];
    size_t i = 0;
    while (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r') ++i;
    size_t n = 0;
    // Only the first 127 bytes of the text are looked at, leading white space included. A word
    // starting beyond them leaves n at 0 and counts as STMT_NONE.
    while (n < sizeof word - 1 && i + n < 127 && text[i + n] &&
           !std::isspace(static_cast<unsigned char>(text[i + n]))) {
        word[n] = text[i + n];
        ++n;
    }
    word[n] = '\0';
    if (n == 0) return STMT_NONE;
    upperCase(word);
    struct Row {
        const char *word;
        int kind;
    };
    static const Row kWords[] = {
        {"SELECT", STMT_SELECT},         {"UPDATE", STMT_UPDATE}, {"CONNECT", STMT_CONNECT},
        {"DISCONNECT", STMT_DISCONNECT}, {"FORMS", STMT_FORMS},   {"RELOAD", STMT_RELOAD},
        {"INSERT", STMT_INSERT},         {"COMMIT", STMT_COMMIT}, {"ROLLBACK", STMT_ROLLBACK},
        {"HANDLES", STMT_HANDLES},       {"DELETE", STMT_DELETE},
    };
    for (const Row &row : kWords)
        if (std::strcmp(word, row.word) == 0) return row.kind;
    return STMT_OTHER;
}

// Must run before any other dynString call. The text pointer aims into the struct itself while
// inline, so a plain struct copy would still point at the original's buffer.
void dynString_init(DynString *s) {
    s->text = s->inlineBuffer;
    s->length = 0;
    s->heapCapacity = 0;
    s->inlineBuffer[0] = '\0';
}

void dynString_reset(DynString *s) {
    // heapCapacity tells whether the block is ours to release; the inline buffer must never be
    // passed to the host's free.
    if (s->heapCapacity) dlmSystem_apxFree(s->text);
    dynString_init(s);
}

bool dynString_append(DynString *s, const char *text, size_t n) {
    size_t capacity = s->heapCapacity ? s->heapCapacity : sizeof s->inlineBuffer;
    // The added 1 is for the NUL. Appending 3000 bytes to an empty inline text needs 3001, so 2048
    // doubles once to 4096.
    if (s->length + n + 1 > capacity) {
        size_t wanted = capacity * 2;
        while (wanted < s->length + n + 1) wanted *= 2;
        char *grown = static_cast<char *>(dlmSystem_apxMalloc(wanted));
        if (!grown) return false;
        // The old bytes are copied before their block is released. The appended text must not lie
        // in that block, since it is read only afterwards.
        std::memcpy(grown, s->text, s->length);
        if (s->heapCapacity) dlmSystem_apxFree(s->text);
        s->text = grown;
        s->heapCapacity = wanted;
    }
    std::memcpy(s->text + s->length, text, n);
    s->length += n;
    s->text[s->length] = '\0';
    return true;
}

bool dynString_set(DynString *s, const char *text) {
    // A heap block from earlier use is kept and filled again. If growing fails, the text is left
    // empty and the old content is gone.
    s->length = 0;
    s->text[0] = '\0';
    return dynString_append(s, text, std::strlen(text));
}

// Only the pointer and length move; the characters belong to someone else and are not changed.
void span_trim(TextSpan *span) {
    while (span->length > 0 && span->text[0] == ' ') {
        ++span->text;
        --span->length;
    }
    while (span->length > 0 && span->text[span->length - 1] == ' ') --span->length;
}

void span_trimLine(TextSpan *span) {
    span_trim(span);
    // A span need not end in a NUL, so the search is bounded by its length.
    if (const void *newline = std::memchr(span->text, '\n', span->length))
        span->length = static_cast<size_t>(static_cast<const char *>(newline) - span->text);
}

/* --- Removing blanks outside quotes from an expression text. */
void squeezeBlanks(char *text) {
    if (!text) return;
    bool inQuotes = false;
    char *out = text;
    // Works in place, as the write position never passes the read position: a + "b c" becomes a+"b
    // c", keeping the quoted blank.
    for (const char *in = text; *in; ++in) {
        if (*in == '"' || *in == '\'') inQuotes = !inQuotes;
        if (*in == ' ' && !inQuotes) continue;
        *out++ = *in;
    }
    *out = '\0';
}

/* --- Host-heap copies of texts and names, names upper-cased with the host's
 * strupr where the statement trees keep them in upper case. */
namespace {

char *copyBytes(const char *text, size_t length) {
    char *copy = static_cast<char *>(dlmSystem_apxMalloc(length + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

} // namespace

char *copyText(const char *text) {
    if (!text) return nullptr;
    return copyBytes(text, std::strlen(text));
}

char *copyUpperName(const char *name, size_t maxBytes) {
    if (!name) return nullptr;
    size_t length = std::strlen(name);
    // With a limit of 10, "CUSTOMER_NUMBER" becomes "CUSTOMER_N". The cut is made before copying,
    // so only the kept bytes are allocated.
    if (maxBytes != 0 && length > maxBytes) length = maxBytes;
    char *copy = copyBytes(name, length);
    if (copy) strupr(copy);
    return copy;
}

char *dupString(const char *text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    auto *copy = static_cast<char *>(dlmSystem_apxMalloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, text, n + 1);
    return copy;
}

} // namespace dbserver
