/* The highest link of a table for the host. */
#include "linkage/get_highest_link.h"

#include <cctype>
#include <cstring>

#include "apx_dbrequest.h"
#include "linkage/linkage_records.h"
#include "table/highest_link.h"

// Looks the table up under an upper-cased copy of its name and leaves *value untouched unless the
// lookup succeeds.
int32_t extmain_getHighestLink(int32_t *value, const char *tableName, size_t nameSize) {
    if (!value || !tableName) return STATUS_FAILURE;
    char name[kLinkTableNameSize + 1];
    // The bounded scan accepts a name without a NUL and leaves room in the copy for its own.
    size_t n = strnlen(tableName, nameSize < kLinkTableNameSize ? nameSize : kLinkTableNameSize);
    for (size_t i = 0; i < n; ++i) name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(tableName[i])));
    name[n] = '\0';
    int32_t highest = 0;
    int32_t result = highestLink(&highest, name);
    if (result == STATUS_OK) *value = highest;
    return result;
}
