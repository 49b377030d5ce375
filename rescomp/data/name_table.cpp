/* Name-table dispatch: the first row whose name begins with the word. */
#include "data/name_table.h"

#include <cstring>

namespace rescomp {

int nameTable_dispatch(const NameTableRow *table, const char *word, size_t length) {
    if (!table || !word) return NAME_TABLE_NOT_FOUND;
    for (const NameTableRow *row = table; row->name; ++row) {
        // strncmp stops at the name's end, so a longer word never matches.
        if (std::strncmp(row->name, word, length) != 0 || std::strlen(row->name) < length) continue;
        if (row->handler) row->handler(word + length, row->argument);
        return 0;
    }
    return NAME_TABLE_NOT_FOUND;
}

} // namespace rescomp
