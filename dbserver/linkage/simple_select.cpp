/* The simple SELECT reader: keywords at fixed places, the column list split
 * at blanks and commas, the table name up to the next blank, and the rest
 * after " where " kept as the condition text. */
#include "linkage/simple_select.h"

#include <cctype>
#include <cstring>

#include "apxapi.h"
#include "front/error_reply.h"

namespace {

constexpr size_t kSelectLength = 7;  // "select "

bool isListSeparator(char c) { return c == ' ' || c == ','; }

void upperInPlace(char *text) {
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// Adds one listed name, without its qualifier, to the query's column list.
bool addColumn(QuerySpec *spec, const char *start, size_t length) {
    const char *dot = static_cast<const char *>(std::memchr(start, '.', length));
    if (dot) {
        length -= static_cast<size_t>(dot + 1 - start);
        start = dot + 1;
    }
    if (length == 0 || spec->columnCount >= kQueryColumnLimit) return false;
    char *name = static_cast<char *>(dlmSystem_apxMalloc(length + 1));
    if (!name) return false;
    std::memcpy(name, start, length);
    name[length] = '\0';
    upperInPlace(name);
    spec->columns[spec->columnCount++] = name;
    return true;
}

bool readColumnList(QuerySpec *spec, const char *start, const char *end) {
    const char *p = start;
    while (p < end) {
        while (p < end && isListSeparator(*p)) ++p;
        const char *word = p;
        while (p < end && !isListSeparator(*p)) ++p;
        if (p > word && !addColumn(spec, word, static_cast<size_t>(p - word))) return false;
    }
    return spec->columnCount > 0;
}

} // namespace

int32_t parseSimpleSelect(QuerySpec *spec, const char *text) {
    if (!spec) return ERR_SQL_SYNTAX;
    std::memset(spec, 0, sizeof *spec);
    if (!text || strnlen(text, kQueryTextLimit + 1) > kQueryTextLimit) return ERR_SQL_SYNTAX;
    if (std::strncmp(text, "select ", kSelectLength) != 0 && std::strncmp(text, "SELECT ", kSelectLength) != 0)
        return ERR_SQL_SYNTAX;

    // The list runs from the blank after the keyword, so that "select from T"
    // finds " from " at once and has no columns.
    const char *listStart = text + kSelectLength - 1;
    const char *from = std::strstr(listStart, " from ");
    if (!from) from = std::strstr(listStart, " FROM ");
    if (!from) return ERR_SQL_SYNTAX;

    const char *p = listStart;
    while (p < from && *p == ' ') ++p;
    if (p < from && *p == '*') {
        const char *after = p + 1;
        while (after < from && *after == ' ') ++after;
        if (after != from) return ERR_SQL_SYNTAX;
        spec->columnCount = -1;
        spec->allColumns = 1;
    } else if (!readColumnList(spec, p, from)) {
        return ERR_SQL_SYNTAX;
    }

    p = from + 6;
    while (*p == ' ') ++p;
    const char *tableEnd = p;
    while (*tableEnd && *tableEnd != ' ') ++tableEnd;
    size_t tableLength = static_cast<size_t>(tableEnd - p);
    if (tableLength == 0 || tableLength >= kQueryTableNameSize) return ERR_SQL_SYNTAX;
    std::memcpy(spec->tableName, p, tableLength);
    spec->tableName[tableLength] = '\0';
    upperInPlace(spec->tableName);

    if (std::strncmp(tableEnd, " where ", 7) == 0 || std::strncmp(tableEnd, " WHERE ", 7) == 0) {
        const char *condition = tableEnd + 7;
        while (*condition == ' ') ++condition;
        size_t length = std::strlen(condition);
        if (length >= kQueryConditionSize) return ERR_SQL_SYNTAX;
        std::memcpy(spec->condition, condition, length + 1);
    } else if (*tableEnd != '\0') {
        return ERR_SQL_SYNTAX;
    }
    return STATUS_OK;
}

void freeQueryColumns(QuerySpec *spec) {
    if (!spec) return;
    for (int i = 0; i < spec->columnCount && i < kQueryColumnLimit; ++i) {
        dlmSystem_apxFree(spec->columns[i]);
        spec->columns[i] = nullptr;
    }
    if (spec->columnCount > 0) spec->columnCount = 0;
}
