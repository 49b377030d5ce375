/* CREATE TABLE, DROP TABLE and the copy of a table's definition. A table
 * whose catalog rows cannot be written is removed again, so the catalog
 * and the directory never disagree. */
#include "table/table_create.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "apxapi.h"
#include "catalog/catalog_delete.h"
#include "catalog/catalog_insert.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "catalog/file_names.h"
#include "front/error_reply.h"
#include "table/engine_settings.h"
#include "table/field_list.h"
#include "table/locked_tables.h"

namespace {

std::string caseCopy(const char *text, bool upper) {
    std::string copy(text);
    if (upper)
        strupr(copy.data());
    else
        strlwr(copy.data());
    return copy;
}

// The new file name and path of a table, with a bad name made pending.
int32_t pathForNewTable(char *path, char *fileName, const char *qualifier, const char *name) {
    std::string lower = caseCopy(name, false);
    int32_t result = newTablePath(path, fileName, qualifier, lower.c_str());
    if (result == ERR_SQL_SYNTAX) extmain_setPendingError(ERR_SQL_SYNTAX);
    return result;
}

// Creates the empty data file (and a memo file for memo fields).
bool createDataFile(const char *path, const XbaseFieldInfo *fields) {
    XbaseTable *table = xbase_create(engineSettings(), path, fields, nullptr);
    if (!table) return false;
    xbase_close(table);
    return true;
}

} // namespace

int32_t createTable(const char *qualifier, const char *name, TableElement *const *definitions, int32_t n) {
    if (!name) return STATUS_FAILURE;
    XbaseFieldInfo *fields = buildFieldList(definitions, n);
    if (!fields) return STATUS_FAILURE;
    char path[APX_MAX_FILE_LENGTH];
    char fileName[kTableFileNameSize];
    int32_t result = pathForNewTable(path, fileName, qualifier, name);
    if (result == STATUS_OK && !createDataFile(path, fields)) result = STATUS_FAILURE;
    if (result == STATUS_OK) {
        const char *owner = qualifier ? qualifier : kDefaultOwner;
        if (insertTableRow(qualifier, name, fileName, path, n) != STATUS_OK) {
            removeTableFiles(path);
            result = STATUS_FAILURE;
        } else if (insertColumnRows(qualifier, name, fields, definitions, n) != STATUS_OK) {
            deleteTableRow(owner, name);
            deleteColumnRows(owner, name);
            removeTableFiles(path);
            result = STATUS_FAILURE;
        }
    }
    freeFieldList(fields);
    return result;
}

int32_t dropTable(const char *qualifier, const char *name) {
    const char *owner = qualifier ? qualifier : kDefaultOwner;
    char path[kTablePathSize];
    char alias[kTablePathSize];
    if (!name || resolveTable(path, alias, owner, name) != STATUS_OK) return STATUS_FAILURE;
    releaseLockedTable(alias);
    deleteTableRow(owner, name);
    deleteColumnRows(owner, name);
    char found[APX_MAX_FILE_LENGTH];
    if (apxFile_find(found, path, nullptr, "dbf") == 0) std::remove(found);
    removeTableFiles(path);
    return STATUS_OK;
}

int32_t copyTableDefinition(const char *source, const char *newName) {
    if (!source || !newName || !source[0] || !newName[0]) return STATUS_FAILURE;
    std::string sourceName = caseCopy(source, true);
    std::string tableName = caseCopy(newName, true);
    if (!isPlainTableName(tableName.c_str())) {
        extmain_setPendingError(ERR_SQL_SYNTAX);
        return ERR_SQL_SYNTAX;
    }
    TableInfo existing;
    if (findTable(&existing, kDefaultOwner, sourceName.c_str()) != STATUS_OK) {
        extmain_setPendingError(ERR_TABLE_NOT_IN_CATALOG);
        return STATUS_FAILURE;
    }
    if (findTable(&existing, kDefaultOwner, tableName.c_str()) == STATUS_OK) {
        extmain_setPendingError(ERR_TABLE_EXISTS);
        return STATUS_FAILURE;
    }

    char path[APX_MAX_FILE_LENGTH];
    char fileName[kTableFileNameSize];
    int32_t result = pathForNewTable(path, fileName, nullptr, tableName.c_str());
    if (result != STATUS_OK) return result;
    ColumnInfo *columns = nullptr;
    int32_t n = 0;
    XbaseFieldInfo *fields = fieldListFromCatalog(sourceName.c_str(), &columns, &n);
    if (!fields) return STATUS_FAILURE;
    if (!createDataFile(path, fields)) {
        result = STATUS_FAILURE;
    } else if (registerTable(tableName.c_str(), fileName, path, kDefaultOwner, n, columns) != STATUS_OK) {
        deleteTableRow(kDefaultOwner, tableName.c_str());
        deleteColumnRows(kDefaultOwner, tableName.c_str());
        removeTableFiles(path);
        result = STATUS_FAILURE;
    }
    freeFieldList(fields);
    dlmSystem_apxFree(columns);
    return result;
}
