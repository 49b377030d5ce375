/* Opening and closing the catalog tables. */

#include "catalog/catalog_tables.h"

#include <cstdio>
#include <cstring>

#include "access/table_files.h"
#include "apxapi.h"
#include "catalog/catalog_cache.h"
#include "catalog/catalog_layout.h"

namespace dbserver {

namespace {

XbaseTable *tableCatalogHandle = nullptr;
XbaseTable *columnCatalogHandle = nullptr;
XbaseTable *indexCatalogHandle = nullptr; // never opened

// Opens into the slot only when it is empty, so repeated calls keep the handle that others may
// already hold.
int32_t openCatalogTable(XbaseTable **slot, const char *name) {
    if (*slot) return STATUS_OK;
    // Answers kept from an earlier catalog must not be used for the table about to be opened.
    catalogCache_drop();
    char path[APX_MAX_FILE_LENGTH];
    if (!databaseDirPath(path, name)) return STATUS_FAILURE;
    *slot = openTableFile(path, 1);
    return *slot ? STATUS_OK : STATUS_FAILURE;
}

// Accepts an empty slot and leaves it null, so closing twice does no harm and a later open starts
// afresh.
void closeCatalogTable(XbaseTable **slot) {
    catalogCache_drop();
    if (*slot) xbase_close(*slot);
    *slot = nullptr;
}

} // namespace

int32_t openTableCatalog() { return openCatalogTable(&tableCatalogHandle, kTableCatalogName); }

int32_t openColumnCatalog() { return openCatalogTable(&columnCatalogHandle, kColumnCatalogName); }

// If the second table fails to open, the first stays open. A repeated call then tries only the
// missing one, and closeCatalog releases whatever is open.
int32_t openCatalog() {
    int32_t result = openTableCatalog();
    if (result != STATUS_OK) return result;
    return openColumnCatalog();
}

void closeCatalog() {
    closeCatalogTable(&tableCatalogHandle);
    closeCatalogTable(&columnCatalogHandle);
    closeCatalogTable(&indexCatalogHandle);
}

XbaseTable *tableCatalog() { return tableCatalogHandle; }

XbaseTable *columnCatalog() { return columnCatalogHandle; }

bool catalogIsOpen() { return tableCatalogHandle && columnCatalogHandle; }

/* --- The database directory and the full-paths flag. */
namespace {
char databaseDir[kDatabaseDirSize] = "";
int fullPathsFlag = 0;
} // namespace

const char *getDatabaseDir() { return databaseDir; }

void setDatabaseDir(const char *text) {
    // Kept paths were built from the old directory.
    catalogCache_drop();
    // "C:\data\" has 8 characters, so 7 are copied and "C:\data" remains. A text of 256 bytes or
    // more keeps its first 255.
    size_t n = text ? strnlen(text, kDatabaseDirSize) : 0;
    if (n > 0) --n; // the client's directory ends in a separator
    if (n > kDatabaseDirSize - 1) n = kDatabaseDirSize - 1;
    if (n > 0) std::memcpy(databaseDir, text, n);
    databaseDir[n] = '\0';
}

void setFullPathsFlag(int flag) {
    // The flag decides how resolveTable forms path and alias, so answers kept under the other
    // setting no longer hold.
    catalogCache_drop();
    fullPathsFlag = flag;
}

int getFullPathsFlag() { return fullPathsFlag; }

bool databaseDirPath(char *out, const char *name) {
    int n = std::snprintf(out, APX_MAX_FILE_LENGTH, "%s%c%s", databaseDir, '\\', name);
    // snprintf returns the full length without the NUL, so a length equal to the buffer size is
    // already too long.
    if (n < 0 || n >= APX_MAX_FILE_LENGTH) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool catalogFilePath(char *out, const char *stored) {
    if (fullPathsFlag) {
        char device[APX_MAX_DEVICE_LENGTH] = "";
        char directory[APX_MAX_DIR_LENGTH] = "";
        apxFile_parseName(stored, device, directory, nullptr, nullptr);
        // Either part is enough to take the stored name as a path of its own; a name with neither
        // falls through to the join with the database directory.
        if (device[0] || directory[0]) {
            size_t n = std::strlen(stored);
            if (n >= APX_MAX_FILE_LENGTH) {
                out[0] = '\0';
                return false;
            }
            std::memcpy(out, stored, n + 1);
            return true;
        }
    }
    return apxFile_buildName(out, nullptr, databaseDir, stored, nullptr) == 0;
}

} // namespace dbserver
