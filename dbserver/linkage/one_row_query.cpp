/* The one-row query: parse, open the table, run a relation over the
 * engine condition to the first match, copy its values out, and release
 * the relation before the table it runs over. */
#include "linkage/one_row_query.h"

#include <cstring>
#include <string>
#include <vector>

#include "apxapi.h"
#include "front/error_reply.h"
#include "linkage/linkage_records.h"
#include "linkage/simple_select.h"
#include "linkage/where_filter.h"
#include "table/open_table.h"

namespace {

// Works on a copy, so the trimming leaves the record itself unchanged. A field of only blanks, or
// one without text, gives an empty string.
std::string valueText(XbaseField *field) {
    const char *text = xbase_fieldText(field);
    std::string value = text ? text : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

// Stores the array in *values only once every text has been copied, so the caller gets either the
// complete set or nothing to free.
int32_t handOutArray(char ***values, const std::vector<std::string> &texts) {
    // Asks for at least one element: a zero-sized request may answer null, which would be taken
    // for lack of memory.
    char **array = static_cast<char **>(dlmSystem_apxCalloc(texts.size() ? texts.size() : 1, sizeof(char *)));
    if (!array) return STATUS_OUT_OF_MEMORY;
    for (size_t i = 0; i < texts.size(); ++i) {
        array[i] = static_cast<char *>(dlmSystem_apxMalloc(texts[i].size() + 1));
        if (!array[i]) {
            // Entries from i on were never allocated; only those before it are given back, then
            // the array.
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
    // From here on every path must reach the xbase_relationFree at the end, so failures set result
    // instead of returning.
    XbaseRelation *relation = xbase_relationInit(table);
    if (!relation) return STATUS_FAILURE;
    int32_t result;
    int answer;
    // whereToFilter leaves its text in one static buffer that engineConditionText reads, so it has
    // to run first, with no other rewrite in between. An empty condition becomes a filter for live
    // rows.
    if (whereToFilter(spec.condition, spec.tableName, table) != STATUS_OK) {
        result = ERR_SQL_SYNTAX;
        extmain_setPendingError(ERR_SQL_SYNTAX);
    } else if ((answer = xbase_relationQuery(relation, engineConditionText())) < 0 ||
               (answer = xbase_relationTop(relation)) < 0) {
        result = ERR_EXPRESSION_WITHOUT_TYPE;
        extmain_setPendingError(ERR_EXPRESSION_WITHOUT_TYPE);
    } else if (answer != 0) {
        // A positive answer from the relation means that no row matched; negative ones were taken
        // as errors above.
        result = STATUS_NO_MORE_ROWS;
    } else {
        std::vector<std::string> texts;
        int32_t total = 0;
        for (XbaseField *field : fields) {
            texts.push_back(valueText(field));
            // Each value counts with its NUL: "AB" and an empty value make 3 + 1 = 4.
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
        if (result == STATUS_OK && totalLength) *totalLength = total;
    }
    xbase_relationFree(relation, 0);
    return result;
}

} // namespace

int32_t selectOneRow(char ***values, char *buffer, int32_t *totalLength, int32_t *columnCount,
                     const char *query, int asArray) {
    if (!query || (asArray && !values)) return STATUS_FAILURE;
    extmain_setPendingError(0);
    // Zeroed before the parse, so that every later failure, and a query without a match, reports
    // 0.
    if (totalLength) *totalLength = 0;
    QuerySpec spec;
    int32_t parsed = parseSimpleSelect(&spec, query);
    if (parsed != STATUS_OK) {
        // The parser clears spec first and may fail after storing some names, so even a refused
        // text can own column names.
        freeQueryColumns(&spec);
        extmain_setPendingError(parsed);
        return parsed;
    }
    XbaseTable *table = openTable(nullptr, spec.tableName, 1, 0, 1);
    if (!table) {
        freeQueryColumns(&spec);
        return STATUS_FAILURE;
    }
    // For '*' the parsed count is -1, which cannot drive the loop below.
    const int32_t n = spec.allColumns ? xbase_fieldCount(table) : spec.columnCount;
    if (columnCount) *columnCount = n;

    std::vector<XbaseField *> fields;
    int32_t result = STATUS_OK;
    for (int32_t i = 0; i < n && result == STATUS_OK; ++i) {
        XbaseField *field = spec.allColumns ? xbase_fieldByNumber(table, i + 1)
                                            : xbase_fieldByName(table, spec.columns[i]);
        if (!field) {
            result = ERR_COLUMN_NOT_IN_CATALOG;
            extmain_setPendingError(result);
        }
        // A null pushed for a missing column is never used: result ends the loop and keeps
        // runQuery from being called.
        fields.push_back(field);
    }
    if (result == STATUS_OK) result = runQuery(spec, table, fields, values, buffer, totalLength, asArray);
    // The field pointers belong to this table, so it closes only after runQuery has copied their
    // texts.
    closeTable(table);
    freeQueryColumns(&spec);
    return result;
}
