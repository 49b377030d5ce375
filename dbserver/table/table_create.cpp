/* CREATE TABLE, DROP TABLE and the copy of a table's definition. A table
 * whose catalog rows cannot be written is removed again, so the catalog
 * and the directory never disagree. */

#include "table/table_create.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "access/fields.h"
#include "apxapi.h"
#include "base/engine_services.h"
#include "base/errors.h"
#include "catalog/catalog_change.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_records.h"
#include "catalog/file_names.h"
#include "table/locked_tables.h"
#include "table/open_table.h"

namespace dbserver {

namespace {

// Creates, drops and copies tables by changing two things together: the data file on disk and the
// catalog rows that describe it. Both ways of creating a table get a field list first, then a file
// name, then the empty file, and write the catalog rows last, so a failure there has rows and
// files to take back. A field list is a host-heap array that ends at the first entry with a null
// name; whoever receives it releases it with freeFieldList.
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
    // The file name is built from lower case, so "Orders" is passed on as "orders"; the catalog
    // calls of createTable still get the caller's spelling.
    std::string lower = caseCopy(name, false);
    int32_t result = newTablePath(path, fileName, qualifier, lower.c_str());
    if (result == ERR_SQL_SYNTAX) extmain_setPendingError(ERR_SQL_SYNTAX);
    return result;
}

// Creates the empty data file (and a memo file for memo fields).
bool createDataFile(const char *path, const XbaseFieldInfo *fields) {
    XbaseTable *table = xbase_create(engineSettings(), path, fields, nullptr);
    if (!table) return false;
    // The handle only shows that the creation worked; the table is opened again by name when it is
    // used.
    xbase_close(table);
    return true;
}

} // namespace

int32_t createTable(const char *qualifier, const char *name, const ColumnSpec *columns, int32_t n) {
    if (!name) return STATUS_FAILURE;
    // Built before the path is chosen, so a column without a letter or name fails while there is
    // still nothing on disk to undo.
    XbaseFieldInfo *fields = buildFieldList(columns, n);
    if (!fields) return STATUS_FAILURE;
    char path[APX_MAX_FILE_LENGTH];
    char fileName[kTableFileNameSize];
    int32_t result = pathForNewTable(path, fileName, qualifier, name);
    if (result == STATUS_OK && !createDataFile(path, fields)) result = STATUS_FAILURE;
    if (result == STATUS_OK) {
        // The inserts take the qualifier as it came, null included, while the deletes of the undo
        // need the owner spelled out.
        const char *owner = qualifier ? qualifier : kDefaultOwner;
        if (insertTableRow(qualifier, name, fileName, path, n) != STATUS_OK) {
            // Only the file exists at this point, so there are no rows to take back.
            removeTableFiles(path);
            result = STATUS_FAILURE;
        } else if (insertColumnRows(qualifier, name, fields, columns, n) != STATUS_OK) {
            // The table row is already written here, and column rows may be too, so both kinds are
            // deleted before the files.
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
    // Nothing has been touched yet when the lookup fails, so an unknown table leaves catalog and
    // disk as they were.
    if (!name || resolveTable(path, alias, owner, name) != STATUS_OK) return STATUS_FAILURE;
    releaseLockedTable(alias);
    deleteTableRow(owner, name);
    deleteColumnRows(owner, name);
    char found[APX_MAX_FILE_LENGTH];
    // A data file that is not found does not stop the drop: the rows are already deleted and the
    // answer stays STATUS_OK.
    if (apxFile_find(found, path, nullptr, "dbf") == 0) std::remove(found);
    removeTableFiles(path);
    return STATUS_OK;
}

int32_t copyTableDefinition(const char *source, const char *newName) {
    if (!source || !newName || !source[0] || !newName[0]) return STATUS_FAILURE;
    std::string sourceName = caseCopy(source, true);
    // Catalog names are compared in upper case; pathForNewTable lowers the name again for the
    // file.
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
    // Here a successful lookup is the error. Copying "orders" to "ORDERS" ends here too, because
    // both names have become "ORDERS".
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
    // No release is needed: fieldListFromCatalog sets columns only when it succeeds, so the
    // pointer is still null.
    if (!fields) return STATUS_FAILURE;
    // No rows exist yet if the file cannot be created, so only the branch after this one has
    // anything to undo.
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

/* --- Building and releasing field lists. */
namespace {

constexpr size_t kFieldNameLength = 10;
constexpr int32_t kMaxFields = 999;

// Measures with strnlen, so a long name is cut: "CUSTOMER_NUMBER" becomes "CUSTOMER_N" in an
// 11-byte block.
char *fieldNameCopy(const char *name) {
    size_t n = strnlen(name, kFieldNameLength);
    auto *copy = static_cast<char *>(dlmSystem_apxMalloc(n + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, name, n);
    copy[n] = '\0';
    return copy;
}

// Allocates one zeroed entry more than asked, 4 for n = 3, and that entry ends the list. Because
// the whole array starts as zeros, a half-filled list is ended properly too and can go to
// freeFieldList. n = 0 gives just the end entry; 1000 is refused.
XbaseFieldInfo *newFieldList(int32_t n) {
    if (n < 0 || n > kMaxFields) return nullptr;
    return static_cast<XbaseFieldInfo *>(
        dlmSystem_apxCalloc(static_cast<size_t>(n) + 1, sizeof(XbaseFieldInfo)));
}

} // namespace

void freeFieldList(XbaseFieldInfo *fields) {
    if (!fields) return;
    for (XbaseFieldInfo *field = fields; field->name; ++field)
        dlmSystem_apxFree(const_cast<char *>(field->name));
    dlmSystem_apxFree(fields);
}

XbaseFieldInfo *buildFieldList(const ColumnSpec *columns, int32_t n) {
    if (!columns || n <= 0) return nullptr;
    XbaseFieldInfo *fields = newFieldList(n);
    if (!fields) return nullptr;
    for (int32_t i = 0; i < n; ++i) {
        const ColumnSpec &column = columns[i];
        char *name = column.letter && column.name ? fieldNameCopy(column.name) : nullptr;
        if (!name) {
            // Entries before i own their names and entry i is still zero, so exactly the copied
            // names are released.
            freeFieldList(fields);
            return nullptr;
        }
        fields[i] = {name, column.letter, column.width, column.scale};
    }
    return fields;
}

XbaseFieldInfo *fieldListFromCatalog(const char *tableName, ColumnInfo **columns, int32_t *n) {
    if (!tableName || !columns || !n) return nullptr;
    TableInfo info;
    if (findTable(&info, kDefaultOwner, tableName) != STATUS_OK) return nullptr;
    int32_t count = info.colCount;
    XbaseFieldInfo *fields = newFieldList(count);
    // A table without columns still asks for one element, so a null result means lack of memory
    // and not a zero-sized request.
    auto *infos = static_cast<ColumnInfo *>(
        dlmSystem_apxCalloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(ColumnInfo)));
    // The handle is not read below; opening it only proves that the catalog row has a usable data
    // file behind it.
    XbaseTable *table = fields && infos ? openTable(nullptr, tableName, 1, 0, 0) : nullptr;
    bool ok = table != nullptr;
    for (int32_t i = 0; ok && i < count; ++i) {
        ColumnInfo &column = infos[i];
        int32_t letter = STATUS_FAILURE;
        char *name = nullptr;
        // Catalog positions count from 1, array entries from 0.
        if (findColumnByPosition(&column, kDefaultOwner, tableName, i + 1) == STATUS_OK) {
            letter = letterFromColumnType(column.type);
            if (letter != STATUS_FAILURE) name = fieldNameCopy(column.name);
        }
        // One test covers a missing column row, a type without a field letter and a failed name
        // copy, since name stays null in these cases.
        if (!name) {
            ok = false;
            break;
        }
        fields[i] = {name, letter, column.width, column.decimals};
    }
    if (table) closeTable(table);
    // The caller's pointers are written only after this point, so a failure leaves them unchanged.
    if (!ok) {
        freeFieldList(fields);
        dlmSystem_apxFree(infos);
        return nullptr;
    }
    *columns = infos;
    *n = count;
    return fields;
}

} // namespace dbserver
