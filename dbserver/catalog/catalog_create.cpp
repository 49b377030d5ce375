/* CREATE DATABASE: the three catalog tables in a directory. */
#include "catalog/catalog_create.h"

#include "apxapi.h"
#include "catalog/catalog_layout.h"
#include "catalog/file_names.h"
#include "table/engine_settings.h"

namespace {

struct CatalogTable {
    const char *name;
    const XbaseFieldInfo *fields;
    const XbaseTagInfo *tags;
};

const CatalogTable kCatalogTables[] = {
    {kIndexCatalogName, kIndexCatalogFields, kIndexCatalogTags},
    {kTableCatalogName, kTableCatalogFields, kTableCatalogTags},
    {kColumnCatalogName, kColumnCatalogFields, kColumnCatalogTags},
};
constexpr int kCatalogTableCount = 3;

} // namespace

int32_t createCatalog(const char *directory) {
    if (!directory) return STATUS_FAILURE;
    char paths[kCatalogTableCount][APX_MAX_FILE_LENGTH];
    for (int i = 0; i < kCatalogTableCount; ++i) {
        char dataFile[APX_MAX_FILE_LENGTH];
        if (apxFile_buildName(paths[i], nullptr, directory, kCatalogTables[i].name, nullptr) != 0 ||
            apxFile_buildName(dataFile, nullptr, directory, kCatalogTables[i].name, "dbf") != 0)
            return STATUS_FAILURE;
        if (apxFile_find(nullptr, dataFile, nullptr, nullptr) == 0) return STATUS_FAILURE;
    }
    for (int i = 0; i < kCatalogTableCount; ++i) {
        XbaseTable *table =
            xbase_create(engineSettings(), paths[i], kCatalogTables[i].fields, kCatalogTables[i].tags);
        if (!table) {
            for (int made = 0; made < i; ++made) removeTableFiles(paths[made]);
            return STATUS_FAILURE;
        }
        xbase_close(table);
    }
    return STATUS_OK;
}
