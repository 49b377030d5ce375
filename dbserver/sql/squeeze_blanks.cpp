/* Removing blanks outside quotes from an expression text. */
#include "sql/squeeze_blanks.h"

void squeezeBlanks(char *text) {
    if (!text) return;
    bool inQuotes = false;
    char *out = text;
    for (const char *in = text; *in; ++in) {
        if (*in == '"' || *in == '\'') inQuotes = !inQuotes;
        if (*in == ' ' && !inQuotes) continue;
        *out++ = *in;
    }
    *out = '\0';
}
