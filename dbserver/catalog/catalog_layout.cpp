/* Field and tag tables of the catalog, and its seek keys. */

#include "catalog/catalog_layout.h"

#include <cstdio>

#include "apxapi.h"
#include "base/engine_services.h"
#include "catalog/file_names.h"

namespace dbserver {

namespace {
constexpr const char kLiveRows[] = ".NOT. DELETED()";
} // namespace

const XbaseFieldInfo kTableCatalogFields[] = {
    {kFieldTable, 'C', 30, 0},  {kFieldFileName, 'C', 254, 0}, {kFieldMdxFile, 'C', 254, 0},
    {kFieldCreator, 'C', 8, 0}, {kFieldColCount, 'N', 3, 0},   {nullptr, 0, 0, 0},
};

const XbaseTagInfo kTableCatalogTags[] = {
    {kTagTable, "TABLE", kLiveRows, 0, 0},
    {kTagCreator, "CREATOR", kLiveRows, 0, 0},
    {kTagCreatorTable, "CREATOR+TABLE", kLiveRows, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

const XbaseFieldInfo kColumnCatalogFields[] = {
    {kFieldTable, 'C', 30, 0},   {kFieldColumn, 'C', 10, 0}, {kFieldCreator, 'C', 8, 0},
    {kFieldType, 'C', 15, 0},    {kFieldWidth, 'N', 3, 0},   {kFieldDecimals, 'N', 2, 0},
    {kFieldPosition, 'N', 4, 0}, {kFieldNullsOk, 'L', 1, 0}, {nullptr, 0, 0, 0},
};

const XbaseTagInfo kColumnCatalogTags[] = {
    {kTagColumnTable, "TABLE", kLiveRows, 0, 0},
    {kTagColumn, "COLUMN", kLiveRows, 0, 0},
    {kTagColumnCreatorTable, "CREATOR+TABLE", kLiveRows, 0, 0},
    {kTagColumnCreatorTableColumn, "CREATOR+TABLE+COLUMN", kLiveRows, 0, 0},
    {kTagColumnCreatorTablePosition, "CREATOR+TABLE+STR(POSITION)", kLiveRows, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

const XbaseFieldInfo kIndexCatalogFields[] = {
    {"OWNER", 'C', 8, 0},      {"NAME", 'C', 30, 0},  {"FILENAME", 'C', 254, 0},
    {"TABLEOWNER", 'C', 8, 0}, {"TABLE", 'C', 30, 0}, {"ASC", 'C', 1, 0},
    {"UNIQUE", 'C', 1, 0},     {"EXPR", 'C', 220, 0}, {nullptr, 0, 0, 0},
};

const XbaseTagInfo kIndexCatalogTags[] = {
    {"OWNTBNM", "OWNER+TABLE+NAME", kLiveRows, 0, 0},
    {"OWNTB", "OWNER+TABLE", kLiveRows, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

void creatorTableKey(char *out, const char *owner, const char *table) {
    std::snprintf(out, kCreatorTableKeySize, "%-*.*s%-*.*s", kOwnerWidth, kOwnerWidth, owner, kTableNameWidth,
                  kTableNameWidth, table);
}

void creatorTablePositionKey(char *out, const char *owner, const char *table, int32_t position) {
    std::snprintf(out, kCreatorTablePositionKeySize, "%-*.*s%-*.*s%10d", kOwnerWidth, kOwnerWidth, owner,
                  kTableNameWidth, kTableNameWidth, table, static_cast<int>(position));
}

/* --- CREATE DATABASE: the three catalog tables in a directory. */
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

} // namespace dbserver
