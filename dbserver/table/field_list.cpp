/* Building and releasing field lists. */
#include "table/field_list.h"

#include <cstring>

#include "apxapi.h"
#include "catalog/catalog_lookup.h"
#include "sql/sql_tokens.h"
#include "table/open_table.h"
#include "table/type_letters.h"

namespace {

// Builds arrays of field descriptions, either from parsed column definitions or from the catalog
// rows of an existing table. Both builders take a zeroed array with one spare entry and fill it
// from the front, giving it its own copy of each name. The first null name therefore marks the end
// even of a half-filled list, which is how freeFieldList can clean up after a failure midway.
constexpr size_t kFieldNameLength = 10;
constexpr int32_t kMaxFields = 999;

int letterForToken(int32_t token) {
    switch (token) {
    case TOKEN_CHAR: return 'C';
    case TOKEN_DECIMAL:
    case TOKEN_INTEGER:
    case TOKEN_REAL:
    case TOKEN_NUMERIC:
    case TOKEN_SMALLINT:
    case TOKEN_DOUBLE_PRECISION: return 'N';
    case TOKEN_DATE: return 'D';
    case kFloatTypeToken: return 'F';
    case TOKEN_LOGICAL: return 'L';
    // Zero is no type letter, so buildFieldList can test it as "unknown type".
    default: return 0;
    }
}

char *fieldNameCopy(const char *name) {
    // The name need not be short: "CUSTOMER_NUMBER" becomes "CUSTOMER_N" in an 11-byte copy.
    size_t n = strnlen(name, kFieldNameLength);
    auto *copy = static_cast<char *>(dlmSystem_apxMalloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, name, n);
    copy[n] = '\0';
    return copy;
}

XbaseFieldInfo *newFieldList(int32_t n) {
    if (n < 0 || n > kMaxFields) return nullptr;
    // The extra entry is never filled and stays zero as the end mark; 999 fields take 1000
    // entries.
    return static_cast<XbaseFieldInfo *>(dlmSystem_apxCalloc(static_cast<size_t>(n) + 1, sizeof(XbaseFieldInfo)));
}

} // namespace

void freeFieldList(XbaseFieldInfo *fields) {
    if (!fields) return;
    // The list owns its name copies although the engine's struct declares them const, hence the
    // cast.
    for (XbaseFieldInfo *field = fields; field->name; ++field) dlmSystem_apxFree(const_cast<char *>(field->name));
    dlmSystem_apxFree(fields);
}

XbaseFieldInfo *buildFieldList(TableElement *const *definitions, int32_t n) {
    if (!definitions || n <= 0) return nullptr;
    XbaseFieldInfo *fields = newFieldList(n);
    if (!fields) return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        const ColumnDef *column = definitions[i] ? definitions[i]->column : nullptr;
        int letter = column && column->type ? letterForToken(column->type->typeToken) : 0;
        // A missing definition, type or column name, an unknown type and a failed copy all end in
        // a null name, so one test below covers them.
        char *name = letter && column->columnName ? fieldNameCopy(column->columnName) : nullptr;
        if (!name) {
            freeFieldList(fields);
            return nullptr;
        }
        fields[i] = {name, letter, column->type->width, column->type->scale};
    }
    return fields;
}

XbaseFieldInfo *fieldListFromCatalog(const char *tableName, ColumnInfo **columns, int32_t *n) {
    if (!tableName || !columns || !n) return nullptr;
    TableInfo info;
    if (findTable(&info, kDefaultOwner, tableName) != STATUS_OK) return nullptr;
    int32_t count = info.colCount;
    XbaseFieldInfo *fields = newFieldList(count);
    // At least one element is requested, since an allocation of zero bytes may give null and would
    // then look like a failure.
    auto *infos = static_cast<ColumnInfo *>(dlmSystem_apxCalloc(count > 0 ? static_cast<size_t>(count) : 1,
                                                                 sizeof(ColumnInfo)));
    // Opened only to prove that the data file can be opened; the fields themselves come from the
    // catalog.
    XbaseTable *table = fields && infos ? openTable(nullptr, tableName, 1, 0, 0) : nullptr;
    bool ok = table != nullptr;
    for (int32_t i = 0; ok && i < count; ++i) {
        ColumnInfo &column = infos[i];
        int32_t letter = STATUS_FAILURE;
        char *name = nullptr;
        // Catalog positions count from 1, the arrays from 0.
        if (findColumnByPosition(&column, kDefaultOwner, tableName, i + 1) == STATUS_OK) {
            letter = letterFromColumnType(column.type);
            if (letter != STATUS_FAILURE) name = fieldNameCopy(column.name);
        }
        if (!name) {
            ok = false;
            break;
        }
        fields[i] = {name, letter, column.width, column.decimals};
    }
    if (table) closeTable(table);
    // The caller's outputs are written only after this test. On success the caller owns both the
    // field list and the column array.
    if (!ok) {
        freeFieldList(fields);
        dlmSystem_apxFree(infos);
        return nullptr;
    }
    *columns = infos;
    *n = count;
    return fields;
}
