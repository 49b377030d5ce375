/* The module's open simple query. The row header's arrays and texts come
 * from the host allocator and pass to the caller with the first fetch that
 * hands the header out; until then they are the server's and are freed
 * when the query closes. */

#include "linkage/link_query.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "access/fields.h"
#include "apxapi.h"
#include "base/errors.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "linkage/linkage_records.h"
#include "linkage/simple_select.h"
#include "table/locked_tables.h"
#include "table/open_table.h"

namespace dbserver {

namespace {

// Runs simple SELECT texts over an engine relation in two ways. The open query lives in one
// module-wide state: openLinkQuery parses, opens the table, optionally binds columns and stands on
// the first match, fetchLinkQuery delivers that row and then the following ones, and
// closeLinkQuery releases everything. The failure paths of the open go through the same release,
// so a failed open leaves no query behind. selectOneRow keeps its own table, relation and column
// list, and finishes within one call without using that state.
struct LinkQuery {
    XbaseRelation *relation;
    int rowPending;
    int open;
    int32_t columnCount;
    XbaseField **fields; // n engine fields (C heap)
    XbaseTable *table;
    QuerySpec spec;
    QueryRowHeader header;
    int withRowHeader;
    int headerHandedOut; // a fetch gave the header to the caller
    int atEnd;           // no further row matches
    XbaseTag *order;     // the table's order the relation walks
    long record;         // the record the query stands on
    char queryText[kQueryTextLimit + 1];
};

LinkQuery query;

// n must be the count the arrays were made with, because each text is freed before the array that
// holds it. Clearing the header afterwards keeps its pointers from being used again.
void freeHeader(QueryRowHeader *header, int32_t n) {
    for (char **texts : {header->names, header->values}) {
        if (!texts) continue;
        for (int32_t i = 0; i < n; ++i) dlmSystem_apxFree(texts[i]);
        dlmSystem_apxFree(texts);
    }
    for (uint16_t *words :
         {header->types, header->widths, header->decimals, header->widthsAgain, header->nullsOk})
        dlmSystem_apxFree(words);
    std::memset(header, 0, sizeof *header);
}

// Releases whatever the query holds, the relation before its table.
void releaseQuery() {
    freeQueryColumns(&query.spec);
    delete[] query.fields;
    query.fields = nullptr;
    // After a fetch has handed the header out, the caller owns these arrays and texts; freeing
    // them here would release them twice.
    if (query.withRowHeader && !query.headerHandedOut) freeHeader(&query.header, query.columnCount);
    if (query.relation) xbase_relationFree(query.relation, 0);
    query.relation = nullptr;
    if (query.table) closeTable(query.table);
    // Withdraws the table that openLinkQuery registered, so that no reference to it outlives the
    // query.
    setHeldQueryTable(nullptr);
    // Zero is the closed state: open is 0 and the pointers are null, so a second close finds
    // nothing to release. A member added to LinkQuery must therefore be valid as zero bytes.
    std::memset(&query, 0, sizeof query);
}

uint16_t *wordArray(int32_t n) {
    // At least one element is requested even for zero columns, so a null result means that memory
    // ran out.
    return static_cast<uint16_t *>(dlmSystem_apxCalloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(uint16_t)));
}

char *heapCopy(const char *text) {
    size_t n = std::strlen(text);
    // Comes from the host heap because the caller takes over the header's names with the first
    // fetch.
    char *copy = static_cast<char *>(dlmSystem_apxMalloc(n + 1));
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

// The column description of sqlcolmn, or the engine field's own when the
// catalog does not describe the column.
void describeColumn(int32_t i, XbaseField *field, const char *name) {
    ColumnInfo info{};
    // The lookup uses the default owner, whichever owner the table has in the catalog. When it
    // fails, the type is derived from the engine's type letter and decimals, and nulls are
    // reported as not allowed.
    if (findColumnByName(&info, kDefaultOwner, query.spec.tableName, name) != STATUS_OK) {
        info.type = columnTypeFromLetter(xbase_fieldType(field), xbase_fieldDecimals(field));
        info.width = xbase_fieldLength(field);
        info.decimals = xbase_fieldDecimals(field);
        info.nullsOk = 0;
    }
    QueryRowHeader &h = query.header;
    h.types[i] = static_cast<uint16_t>(info.type);
    h.widths[i] = static_cast<uint16_t>(info.width);
    h.decimals[i] = static_cast<uint16_t>(info.decimals);
    h.widthsAgain[i] = static_cast<uint16_t>(info.width);
    h.nullsOk[i] = static_cast<uint16_t>(info.nullsOk ? 1 : 0);
}

// Replaces the value texts of the header with the current row's.
int32_t readRowValues() {
    for (int32_t i = 0; i < query.columnCount; ++i) {
        const char *text = xbase_fieldText(query.fields[i]);
        // A field without text becomes an empty string, so after a successful read each column has
        // a text that is not null.
        size_t n = text ? std::strlen(text) : 0;
        while (n > 0 && text[n - 1] == ' ') --n;
        // Resizes the text left by the previous row. The new pointer is stored only after success,
        // so on failure the header still holds the old block and it can be freed.
        char *value = static_cast<char *>(dlmSystem_apxRealloc(query.header.values[i], n + 1));
        if (!value) return STATUS_OUT_OF_MEMORY;
        if (n) std::memcpy(value, text, n);
        value[n] = '\0';
        query.header.values[i] = value;
    }
    return STATUS_OK;
}

// A table held by DS_LockTable is one handle that every request naming
// it shares, and they move it: the query puts it back on its own record
// and order before it reads a row or moves on.
int32_t returnToRow() {
    // A table that is not shared is moved only through this query and is still on its row, so it
    // needs no repositioning.
    if (!isSharedTable(query.table)) return STATUS_OK;
    xbase_selectTag(query.table, query.order);
    return xbase_go(query.table, query.record) == 0 ? STATUS_OK : STATUS_FAILURE;
}

} // namespace

// Needs query.table, query.spec and query.columnCount to be set. On failure the arrays made so far
// stay in the query, and openLinkQuery frees them through releaseQuery.
int32_t bindQueryColumns(int withColumns) {
    const int32_t n = query.columnCount;
    query.fields = new (std::nothrow) XbaseField *[static_cast<size_t>(n > 0 ? n : 1)]();
    if (!query.fields) return STATUS_OUT_OF_MEMORY;
    QueryRowHeader &h = query.header;
    std::memset(&h, 0, sizeof h);
    h.n = n & 0xFFFF;
    // The zeroed array lets a release after a partial bind tell the texts that were made from
    // those that were not.
    h.values = static_cast<char **>(dlmSystem_apxCalloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(char *)));
    if (!h.values) return STATUS_OUT_OF_MEMORY;
    if (withColumns) {
        h.names =
            static_cast<char **>(dlmSystem_apxCalloc(static_cast<size_t>(n > 0 ? n : 1), sizeof(char *)));
        h.types = wordArray(n);
        h.widths = wordArray(n);
        h.decimals = wordArray(n);
        h.widthsAgain = wordArray(n);
        h.nullsOk = wordArray(n);
        if (!h.names || !h.types || !h.widths || !h.decimals || !h.widthsAgain || !h.nullsOk)
            return STATUS_OUT_OF_MEMORY;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Engine fields are numbered from 1, so for '*' index 0 takes field 1. Otherwise the
        // select list decides the order.
        XbaseField *field = query.spec.allColumns ? xbase_fieldByNumber(query.table, i + 1)
                                                  : xbase_fieldByName(query.table, query.spec.columns[i]);
        if (!field) {
            extmain_setPendingError(ERR_COLUMN_NOT_IN_CATALOG);
            return STATUS_FAILURE;
        }
        query.fields[i] = field;
        // Without column descriptions only the fields and the values array are needed; names and
        // the word arrays stay null.
        if (!withColumns) continue;
        const char *name = query.spec.allColumns ? xbase_fieldName(field) : query.spec.columns[i];
        h.names[i] = heapCopy(name);
        if (!h.names[i]) return STATUS_OUT_OF_MEMORY;
        describeColumn(i, field, name);
    }
    return STATUS_OK;
}

int32_t openLinkQuery(const char *text, int withRowHeader, int withColumns) {
    // This check must precede the clearing below, which would otherwise wipe the pointers of a
    // query that still holds a table and a relation.
    if (query.open) return STATUS_FAILURE;
    extmain_setPendingError(0);
    if (!text) return STATUS_FAILURE;
    std::memset(&query, 0, sizeof query);
    // Scanning one byte past the limit separates a text that just fits from one that is too long,
    // without reading further. The copy then always has room for its NUL.
    size_t length = strnlen(text, kQueryTextLimit + 1);
    if (length > kQueryTextLimit) {
        extmain_setPendingError(ERR_SQL_SYNTAX);
        return ERR_SQL_SYNTAX;
    }
    std::memcpy(query.queryText, text, length);
    query.queryText[length] = '\0';

    int32_t parsed = parseSimpleSelect(&query.spec, query.queryText);
    if (parsed != STATUS_OK) {
        releaseQuery();
        extmain_setPendingError(ERR_SQL_SYNTAX);
        return ERR_SQL_SYNTAX;
    }
    query.table = openTable(nullptr, query.spec.tableName, 1, 0, 1);
    if (!query.table) {
        releaseQuery();
        return STATUS_FAILURE;
    }
    // For '*' the count is known only once the table is open, so the columns are bound after this.
    query.columnCount = query.spec.allColumns ? xbase_fieldCount(query.table) : query.spec.columnCount;
    query.withRowHeader = withRowHeader ? 1 : 0;
    if (withRowHeader) {
        int32_t bound = bindQueryColumns(withColumns);
        if (bound != STATUS_OK) {
            releaseQuery();
            return bound;
        }
    }

    query.relation = xbase_relationInit(query.table);
    if (!query.relation) {
        releaseQuery();
        return STATUS_FAILURE;
    }
    // The condition is translated before engineConditionText() is handed to the relation. The
    // table is passed along as well, so it has to be open by now.
    if (whereToFilter(query.spec.condition, query.spec.tableName, query.table) != STATUS_OK) {
        releaseQuery();
        extmain_setPendingError(ERR_SQL_SYNTAX);
        return STATUS_FAILURE;
    }
    int answer = xbase_relationQuery(query.relation, engineConditionText());
    // Goes to the first match only when the query was accepted. A negative answer is an engine
    // failure, 0 is a row, and a positive one means that nothing matched.
    if (answer == 0) answer = xbase_relationTop(query.relation);
    if (answer < 0) {
        releaseQuery();
        extmain_setPendingError(ERR_EXPRESSION_WITHOUT_TYPE);
        return ERR_EXPRESSION_WITHOUT_TYPE;
    }
    // Set only when nothing can fail any more; the accessors and the fetch treat the query as
    // absent until then.
    query.open = 1;
    setHeldQueryTable(query.table);
    // Order and record are kept for returnToRow, which restores them when other requests have
    // moved a shared table. Record 0 stands for no row and is never gone to, because atEnd stops
    // the fetch first.
    query.order = xbase_selectedTag(query.table);
    query.record = answer == 0 ? xbase_recordNumber(query.table) : 0;
    // Only a row that was reached is pending: a fetch after an open that
    // matched nothing answers 1 instead of reading past the end.
    query.rowPending = answer == 0 ? 1 : 0;
    query.atEnd = answer == 0 ? 0 : 1;
    return answer == 0 ? STATUS_OK : STATUS_NO_MORE_ROWS;
}

int32_t fetchLinkQuery(QueryRowHeader *header) {
    if (!query.open || !query.withRowHeader || !header) return STATUS_FAILURE;
    if (query.rowPending) {
        if (returnToRow() != STATUS_OK) return STATUS_FAILURE;
        // Cleared only after the table is back on its row, so a fetch that failed to return there
        // can be repeated for the same row.
        query.rowPending = 0;
    } else {
        // Checked before the table is touched: once the end is reached, further fetches answer the
        // same without moving the relation.
        if (query.atEnd) return STATUS_NO_MORE_ROWS;
        // The relation steps on from the table's current position, so a shared table must be back
        // on the last delivered row first.
        if (returnToRow() != STATUS_OK) return STATUS_FAILURE;
        int answer = xbase_relationSkip(query.relation, 1);
        if (answer < 0) {
            extmain_setPendingError(ERR_EXPRESSION_WITHOUT_TYPE);
            return ERR_EXPRESSION_WITHOUT_TYPE;
        }
        if (answer != 0) {
            query.atEnd = 1;
            return STATUS_NO_MORE_ROWS;
        }
    }
    // Remembers the row now delivered; the next fetch starts from it.
    query.record = xbase_recordNumber(query.table);
    int32_t read = readRowValues();
    if (read != STATUS_OK) return read;
    // Copies the pointers, not the texts. A later fetch rewrites the same values array, so header
    // copies from earlier fetches then show the new row too.
    std::memcpy(header, &query.header, sizeof *header);
    // Set after the values were read, so if the first fetch runs out of memory the header stays
    // with the server and is freed on close.
    query.headerHandedOut = 1;
    return STATUS_OK;
}

int32_t closeLinkQuery() {
    releaseQuery();
    return STATUS_OK;
}

// These accessors lend what the query owns; the results are valid only until closeLinkQuery.
XbaseTable *linkQueryTable() { return query.open ? query.table : nullptr; }
XbaseRelation *linkQueryRelation() { return query.open ? query.relation : nullptr; }
const char *linkQueryTableName() { return query.open ? query.spec.tableName : nullptr; }
bool linkQueryIsOpen() { return query.open != 0; }

/* --- The one-row query: parse, open the table, run a relation over the
 * engine condition to the first match, copy its values out, and release
 * the relation before the table it runs over. */
namespace {

std::string valueText(XbaseField *field) {
    const char *text = xbase_fieldText(field);
    std::string value = text ? text : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

// Gives the caller either a complete array or nothing: *values is set only after each text has
// been copied.
int32_t handOutArray(char ***values, const std::vector<std::string> &texts) {
    char **array = static_cast<char **>(dlmSystem_apxCalloc(texts.size() ? texts.size() : 1, sizeof(char *)));
    if (!array) return STATUS_OUT_OF_MEMORY;
    for (size_t i = 0; i < texts.size(); ++i) {
        array[i] = static_cast<char *>(dlmSystem_apxMalloc(texts[i].size() + 1));
        if (!array[i]) {
            // Only the texts before i exist at this point, so exactly those are freed before the
            // array.
            for (size_t j = 0; j < i; ++j) dlmSystem_apxFree(array[j]);
            dlmSystem_apxFree(array);
            return STATUS_OUT_OF_MEMORY;
        }
        std::memcpy(array[i], texts[i].c_str(), texts[i].size() + 1);
    }
    *values = array;
    return STATUS_OK;
}

// The first matching row's values, or the relation's answer.
int32_t runQuery(QuerySpec &spec, XbaseTable *table, std::vector<XbaseField *> &fields, char ***values,
                 char *buffer, int32_t *totalLength, int asArray) {
    XbaseRelation *relation = xbase_relationInit(table);
    if (!relation) return STATUS_FAILURE;
    int32_t result;
    int answer;
    if (whereToFilter(spec.condition, spec.tableName, table) != STATUS_OK) {
        result = ERR_SQL_SYNTAX;
        extmain_setPendingError(ERR_SQL_SYNTAX);
    } else if ((answer = xbase_relationQuery(relation, engineConditionText())) < 0 ||
               (answer = xbase_relationTop(relation)) < 0) {
        result = ERR_EXPRESSION_WITHOUT_TYPE;
        extmain_setPendingError(ERR_EXPRESSION_WITHOUT_TYPE);
    } else if (answer != 0) {
        result = STATUS_NO_MORE_ROWS;
    } else {
        std::vector<std::string> texts;
        int32_t total = 0;
        for (XbaseField *field : fields) {
            texts.push_back(valueText(field));
            // Each value counts its NUL: "AB" and "7" give 3 + 2 = 5. The sum is the same whether
            // the values go to an array or to the buffer.
            total += static_cast<int32_t>(texts.back().size() + 1);
        }
        result = STATUS_OK;
        if (asArray) {
            result = handOutArray(values, texts);
        } else if (buffer) {
            char *at = buffer;
            for (const std::string &text : texts) {
                std::memcpy(at, text.c_str(), text.size() + 1);
                at += text.size() + 1;
            }
        }
        // Stored only on success, so the 0 set by selectOneRow remains when no row matches or the
        // array could not be made.
        if (result == STATUS_OK && totalLength) *totalLength = total;
    }
    // The branches above meet here, so the relation is freed on each of them before selectOneRow
    // closes its table.
    xbase_relationFree(relation, 0);
    return result;
}

} // namespace

int32_t selectOneRow(char ***values, char *buffer, int32_t *totalLength, int32_t *columnCount,
                     const char *query, int asArray) {
    if (!query || (asArray && !values)) return STATUS_FAILURE;
    extmain_setPendingError(0);
    if (totalLength) *totalLength = 0;
    QuerySpec spec;
    int32_t parsed = parseSimpleSelect(&spec, query);
    if (parsed != STATUS_OK) {
        freeQueryColumns(&spec);
        // The parser's own code is passed on here, whereas openLinkQuery reports any parse failure
        // as ERR_SQL_SYNTAX.
        extmain_setPendingError(parsed);
        return parsed;
    }
    XbaseTable *table = openTable(nullptr, spec.tableName, 1, 0, 1);
    if (!table) {
        freeQueryColumns(&spec);
        return STATUS_FAILURE;
    }
    const int32_t n = spec.allColumns ? xbase_fieldCount(table) : spec.columnCount;
    if (columnCount) *columnCount = n;

    std::vector<XbaseField *> fields;
    int32_t result = STATUS_OK;
    // Stops at the first unknown column. The null pushed for it is never read, because runQuery is
    // called only when the whole list was found.
    for (int32_t i = 0; i < n && result == STATUS_OK; ++i) {
        XbaseField *field =
            spec.allColumns ? xbase_fieldByNumber(table, i + 1) : xbase_fieldByName(table, spec.columns[i]);
        if (!field) {
            result = ERR_COLUMN_NOT_IN_CATALOG;
            extmain_setPendingError(result);
        }
        fields.push_back(field);
    }
    if (result == STATUS_OK) result = runQuery(spec, table, fields, values, buffer, totalLength, asArray);
    closeTable(table);
    freeQueryColumns(&spec);
    return result;
}

} // namespace dbserver
