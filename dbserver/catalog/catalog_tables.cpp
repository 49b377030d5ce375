/* Opening and closing the catalog tables. */
#include "catalog/catalog_tables.h"

#include "apxapi.h"
#include "catalog/catalog_layout.h"
#include "catalog/database_dir.h"
#include "table/open_table.h"

namespace {

XbaseTable *tableCatalogHandle = nullptr;
XbaseTable *columnCatalogHandle = nullptr;
XbaseTable *indexCatalogHandle = nullptr;  // never opened

int32_t openCatalogTable(XbaseTable **slot, const char *name) {
    if (*slot) return STATUS_OK;
    char path[APX_MAX_FILE_LENGTH];
    if (!databaseDirPath(path, name)) return STATUS_FAILURE;
    *slot = openTable(nullptr, path, 0, 1, 0);
    return *slot ? STATUS_OK : STATUS_FAILURE;
}

void closeCatalogTable(XbaseTable **slot) {
    if (*slot) xbase_close(*slot);
    *slot = nullptr;
}

} // namespace

int32_t openTableCatalog() { return openCatalogTable(&tableCatalogHandle, kTableCatalogName); }

int32_t openColumnCatalog() { return openCatalogTable(&columnCatalogHandle, kColumnCatalogName); }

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
