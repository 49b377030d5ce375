/* Table and column lookups in the open catalog. */

#include "catalog/catalog_lookup.h"

#include <cstring>

#include "access/fields.h"
#include "access/key_walk.h"
#include "apxapi.h"
#include "base/errors.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_records.h"
#include "catalog/catalog_tables.h"

namespace dbserver {

namespace {

// The owner to compare with: "PUBLIC" when none, trailing blanks removed.
void ownerText(char *out, size_t size, const char *owner) {
    const char *text = owner ? owner : kDefaultOwner;
    size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    stripTrailingBlanks(out);
}

bool fieldMatches(XbaseTable *table, const char *field, const char *wanted) {
    char text[64];
    if (!readFieldText(table, field, text, sizeof text, true)) return false;
    char stripped[64];
    ownerText(stripped, sizeof stripped, wanted);
    return strcmpi(text, stripped) == 0;
}

// Positions sqltable on the live row of owner and name: 0 or 0x8000.
int32_t seekTableRow(const char *owner, const char *name) {
    XbaseTable *table = tableCatalog();
    if (!table || !name) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(table, kTagTable);
    if (!tag) return STATUS_FAILURE;
    xbase_selectTag(table, tag);
    int32_t answer = seekLiveKey(table, tag, kFieldTable, name);
    while (answer == STATUS_OK) {
        if (fieldMatches(table, kFieldCreator, owner ? owner : kDefaultOwner)) return STATUS_OK;
        answer = skipSameKey(table, tag, name);
    }
    return STATUS_FAILURE;
}

void fillColumnFields(ColumnInfo *out, XbaseTable *table) {
    long width = 0;
    long decimals = 0;
    int nullsOk = 0;
    char type[16];
    readFieldLong(table, kFieldWidth, &width);
    readFieldLong(table, kFieldDecimals, &decimals);
    readFieldLogical(table, kFieldNullsOk, &nullsOk);
    readFieldText(table, kFieldType, type, sizeof type, false);
    out->width = static_cast<int32_t>(width);
    out->decimals = static_cast<int32_t>(decimals);
    out->type = columnTypeFromLetter(static_cast<unsigned char>(type[0]), out->decimals);
    out->nullsOk = nullsOk ? 1 : 0;
}

void copyName(char *out, size_t size, const char *name) {
    size_t n = strnlen(name, size - 1);
    std::memcpy(out, name, n);
    out[n] = '\0';
}

} // namespace

int32_t resolveTable(char *path, char *alias, const char *owner, const char *name) {
    path[0] = '\0';
    alias[0] = '\0';
    if (seekTableRow(owner, name) != STATUS_OK) return ERR_TABLE_NOT_IN_CATALOG;
    char fileName[kFileNameWidth + 1];
    if (!readFieldText(tableCatalog(), kFieldFileName, fileName, sizeof fileName, true))
        return ERR_TABLE_NOT_IN_CATALOG;
    static_assert(kTablePathSize >= APX_MAX_FILE_LENGTH);
    if (!catalogFilePath(path, fileName)) return ERR_TABLE_NOT_IN_CATALOG;
    if (getFullPathsFlag()) {
        char base[APX_MAX_NAME_LENGTH];
        base[0] = '\0';
        apxFile_parseName(path, nullptr, nullptr, base, nullptr);
        copyName(alias, kTablePathSize, base);
    } else {
        copyName(alias, kTablePathSize, fileName);
    }
    return STATUS_OK;
}

int32_t findTable(TableInfo *out, const char *owner, const char *name) {
    if (!out || seekTableRow(owner, name) != STATUS_OK) return STATUS_FAILURE;
    XbaseTable *table = tableCatalog();
    std::memset(out, 0, sizeof *out);
    readFieldText(table, kFieldCreator, out->owner, sizeof out->owner, true);
    readFieldText(table, kFieldFileName, out->fileName, sizeof out->fileName, false);
    long count = 0;
    readFieldLong(table, kFieldColCount, &count);
    out->colCount = static_cast<int32_t>(count);
    return STATUS_OK;
}

int32_t findColumnByName(ColumnInfo *out, const char *owner, const char *table, const char *column) {
    XbaseTable *catalog = columnCatalog();
    if (!out || !catalog || !table || !column) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(catalog, kTagColumn);
    if (!tag) return STATUS_FAILURE;
    xbase_selectTag(catalog, tag);
    int32_t answer = seekLiveKey(catalog, tag, kFieldColumn, column);
    while (answer == STATUS_OK) {
        if (fieldMatches(catalog, kFieldCreator, owner ? owner : kDefaultOwner) &&
            fieldMatches(catalog, kFieldTable, table)) {
            std::memset(out, 0, sizeof *out);
            copyName(out->name, sizeof out->name, column);
            fillColumnFields(out, catalog);
            return STATUS_OK;
        }
        answer = skipSameKey(catalog, tag, column);
    }
    return STATUS_FAILURE;
}

int32_t findColumnByPosition(ColumnInfo *out, const char *owner, const char *table, int32_t position) {
    XbaseTable *catalog = columnCatalog();
    if (!out || !catalog || !table) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(catalog, kTagColumnCreatorTablePosition);
    if (!tag) return STATUS_FAILURE;
    xbase_selectTag(catalog, tag);
    char key[kCreatorTablePositionKeySize];
    creatorTablePositionKey(key, owner ? owner : kDefaultOwner, table, position);
    if (seekLiveKey(catalog, tag, nullptr, key) != STATUS_OK) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    out->position = position;
    fillColumnFields(out, catalog);
    readFieldText(catalog, kFieldColumn, out->name, sizeof out->name, true);
    return STATUS_OK;
}

/* --- The index file a catalog row names. */
int32_t openTableIndex(XbaseTable *table, const char *owner, const char *name) {
    XbaseTable *catalog = tableCatalog();
    if (!table || !catalog || !name) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(catalog, kTagCreatorTable);
    if (!tag || !xbase_fieldByName(catalog, kFieldMdxFile)) return STATUS_OK;
    xbase_selectTag(catalog, tag);
    char key[kCreatorTableKeySize];
    creatorTableKey(key, owner ? owner : kDefaultOwner, name);
    int32_t answer = seekLiveKey(catalog, tag, nullptr, key);
    if (answer != STATUS_OK) return answer;

    char mdxFile[kFileNameWidth + 1];
    readFieldText(catalog, kFieldMdxFile, mdxFile, sizeof mdxFile, true);
    if (mdxFile[0] == '\0') return STATUS_OK;
    char path[APX_MAX_FILE_LENGTH];
    if (!catalogFilePath(path, mdxFile)) return STATUS_FAILURE;
    return i4open(table, path) ? STATUS_OK : STATUS_FAILURE;
}

int32_t openTableIndexFor(XbaseTable *table, const char *owner, const char *name) {
    return openTableIndex(table, owner, name);
}

/* --- Listing the catalog's tables. */
namespace {

constexpr size_t kFirstSize = 776;
constexpr size_t kGrowth = 155;

struct NameBuffer {
    char *bytes = nullptr;
    size_t size = 0;
    size_t used = 0;

    bool append(const char *text, size_t n) {
        while (used + n > size) {
            auto *grown = static_cast<char *>(dlmSystem_apxRealloc(bytes, size + kGrowth));
            if (!grown) return false;
            bytes = grown;
            size += kGrowth;
        }
        std::memcpy(bytes + used, text, n);
        used += n;
        return true;
    }
};

} // namespace

int32_t listTables(char **buffer, int32_t *byteCount, int32_t *rowCount) {
    XbaseTable *table = tableCatalog();
    if (!buffer || !byteCount || !table) return STATUS_FAILURE;
    NameBuffer names;
    names.bytes = static_cast<char *>(dlmSystem_apxCalloc(1, kFirstSize));
    if (!names.bytes) return STATUS_FAILURE;
    names.size = kFirstSize;

    int32_t rows = 0;
    xbase_selectTag(table, nullptr);
    int answer = xbase_top(table);
    while (answer == 0) {
        if (!xbase_deleted(table)) {
            char name[kTableNameWidth + 1];
            readFieldText(table, kFieldTable, name, sizeof name, true);
            if (!names.append(name, std::strlen(name) + 1)) break;
            ++rows;
        }
        answer = xbase_skip(table, 1);
    }
    if (answer != XBASE_EOF || !names.append("", 1)) {
        dlmSystem_apxFree(names.bytes);
        return STATUS_FAILURE;
    }
    *buffer = names.bytes;
    *byteCount = static_cast<int32_t>(names.used);
    if (rowCount) *rowCount = rows;
    return STATUS_OK;
}

} // namespace dbserver
