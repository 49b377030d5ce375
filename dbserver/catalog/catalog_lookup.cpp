/* Table and column lookups in the open catalog. */

#include "catalog/catalog_lookup.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "access/fields.h"
#include "access/key_walk.h"
#include "apxapi.h"
#include "base/engine_services.h"
#include "base/errors.h"
#include "catalog/catalog_cache.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_records.h"
#include "catalog/catalog_tables.h"

namespace dbserver {

namespace {

// The owner to compare with: "PUBLIC" when none, trailing blanks removed.
void ownerText(char *out, size_t size, const char *owner) {
    const char *text = owner ? owner : kDefaultOwner;
    // At most size - 1 bytes are taken, so the NUL written after them still fits in the buffer.
    size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
    stripTrailingBlanks(out);
}

// Compares a field of the current record with a wanted text, ignoring case and trailing blanks.
// The wanted text goes through ownerText, so a null would be compared as "PUBLIC";
// columnByNameFromCatalog therefore rejects a null table name before using this for the TABLE
// field. A field that cannot be read counts as no match.
bool fieldMatches(XbaseTable *table, const char *field, const char *wanted) {
    char text[64];
    if (!readFieldText(table, field, text, sizeof text, true)) return false;
    char stripped[64];
    ownerText(stripped, sizeof stripped, wanted);
    return strcmpi(text, stripped) == 0;
}

// Positions sqltable on the live row of owner and name: 0 or 0x8000.
int32_t seekTableRow(const char *owner, const char *name) {
    // The record position is the real result: resolveFromCatalog and tableFromCatalog read their
    // fields from the record this leaves current, so nothing may move sqltable in between.
    XbaseTable *table = tableCatalog();
    if (!table || !name) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(table, kTagTable);
    if (!tag) return STATUS_FAILURE;
    xbase_selectTag(table, tag);
    int32_t answer = seekLiveKey(table, tag, kFieldTable, name);
    // The tag is searched by table name alone, so tables of different owners share a key. With
    // ORDERS owned by ANN and then by PUBLIC, a null owner skips ANN's row and stops at the second
    // one.
    while (answer == STATUS_OK) {
        if (fieldMatches(table, kFieldCreator, owner ? owner : kDefaultOwner)) return STATUS_OK;
        answer = skipSameKey(table, tag, name);
    }
    return STATUS_FAILURE;
}

// Fills the fields that both column lookups read the same way from the current sqlcolmn record.
// Name and position are left to the caller, because each lookup already knows one of them.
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
    // The letter alone does not settle the value type, so the decimals go in with it and must be
    // stored first.
    out->type = columnTypeFromLetter(static_cast<unsigned char>(type[0]), out->decimals);
    out->nullsOk = nullsOk ? 1 : 0;
}

// Copies with truncation to size - 1 bytes and always ends the text with a NUL, which strncpy
// would not do for a name that fills the buffer.
void copyName(char *out, size_t size, const char *name) {
    size_t n = strnlen(name, size - 1);
    std::memcpy(out, name, n);
    out[n] = '\0';
}

// Turns the row's FILENAME into a path and an alias. Both buffers are emptied first, so a table
// without a row leaves two empty strings beside the error code.
int32_t resolveFromCatalog(char *path, char *alias, const char *owner, const char *name) {
    path[0] = '\0';
    alias[0] = '\0';
    if (seekTableRow(owner, name) != STATUS_OK) return ERR_TABLE_NOT_IN_CATALOG;
    char fileName[kFileNameWidth + 1];
    if (!readFieldText(tableCatalog(), kFieldFileName, fileName, sizeof fileName, true))
        return ERR_TABLE_NOT_IN_CATALOG;
    // catalogFilePath may write up to APX_MAX_FILE_LENGTH bytes into path, whose size callers take
    // from kTablePathSize; the build stops if the two constants drift apart.
    static_assert(kTablePathSize >= APX_MAX_FILE_LENGTH);
    if (!catalogFilePath(path, fileName)) return ERR_TABLE_NOT_IN_CATALOG;
    // With the flag set, FILENAME may hold a device and directory, so the alias is only the base
    // name parsed from the finished path. Otherwise the stored name serves as the alias unchanged.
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

int32_t tableFromCatalog(TableInfo *out, const char *owner, const char *name) {
    // out is cleared only after the row is found, so a failed lookup leaves the caller's record as
    // it was.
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

int32_t columnByNameFromCatalog(ColumnInfo *out, const char *owner, const char *table, const char *column) {
    XbaseTable *catalog = columnCatalog();
    if (!out || !catalog || !table || !column) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(catalog, kTagColumn);
    if (!tag) return STATUS_FAILURE;
    xbase_selectTag(catalog, tag);
    int32_t answer = seekLiveKey(catalog, tag, kFieldColumn, column);
    // Columns of many tables can share a name, and the tag's key is the name only. Each record
    // with that key is checked for owner and table until both match.
    while (answer == STATUS_OK) {
        if (fieldMatches(catalog, kFieldCreator, owner ? owner : kDefaultOwner) &&
            fieldMatches(catalog, kFieldTable, table)) {
            // Clearing the record leaves position at 0, and nothing here sets it afterwards; only
            // columnAtFromCatalog fills it in.
            std::memset(out, 0, sizeof *out);
            copyName(out->name, sizeof out->name, column);
            fillColumnFields(out, catalog);
            return STATUS_OK;
        }
        answer = skipSameKey(catalog, tag, column);
    }
    return STATUS_FAILURE;
}

int32_t columnAtFromCatalog(ColumnInfo *out, const char *owner, const char *table, int32_t position) {
    XbaseTable *catalog = columnCatalog();
    if (!out || !catalog || !table) return STATUS_FAILURE;
    XbaseTag *tag = xbase_tagByName(catalog, kTagColumnCreatorTablePosition);
    if (!tag) return STATUS_FAILURE;
    xbase_selectTag(catalog, tag);
    // Owner, table and position together form one key, so a single seek decides the answer and no
    // walk over equal keys is needed. The seek gets a null field name, as the key is built from
    // several fields.
    char key[kCreatorTablePositionKeySize];
    creatorTablePositionKey(key, owner ? owner : kDefaultOwner, table, position);
    if (seekLiveKey(catalog, tag, nullptr, key) != STATUS_OK) return STATUS_FAILURE;
    std::memset(out, 0, sizeof *out);
    out->position = position;
    fillColumnFields(out, catalog);
    readFieldText(catalog, kFieldColumn, out->name, sizeof out->name, true);
    return STATUS_OK;
}

} // namespace

/* --- The lookups' answers kept between statements, until the catalog's
 * generation moves on (catalog_cache.h). Only answers found are kept: a
 * failure may be passing (a lock, a read error) and is asked again. */
namespace {

struct ResolvedTable {
    std::string path, alias;
};

struct IndexFileName {
    bool named; // MDXFILE is not blank
    std::string mdxFile;
};

// One map per kind of lookup, all valid for the one generation stored beside them. The maps share
// the key format of keyOf, so they must stay separate: a table's path and its TableInfo have the
// same key.
struct KeptAnswers {
    uint32_t generation = 0;
    std::unordered_map<std::string, ResolvedTable> resolved;
    std::unordered_map<std::string, TableInfo> tables;
    std::unordered_map<std::string, ColumnInfo> columnsByName;
    std::unordered_map<std::string, ColumnInfo> columnsAt;
    std::unordered_map<std::string, IndexFileName> indexFiles;
};

KeptAnswers kept;

// The kept answers, emptied when the catalog has moved on.
KeptAnswers &keptAnswers() {
    // The generation is noted before the catalog is read. If it moves during that read, the answer
    // is stored under the old number and the next call throws it away.
    uint32_t now = catalogCache_generation();
    if (kept.generation != now) {
        kept = KeptAnswers{};
        kept.generation = now;
    }
    return kept;
}

// Builds the map key from the parts with a \x01 byte between them, so that owner "AB" with table
// "C" differs from owner "A" with table "BC". Case and blanks are not folded: "ann" and "ANN" get
// separate entries even where they match the same row. name and more must not be null.
std::string keyOf(const char *owner, const char *name, const char *more = "") {
    std::string key = owner ? owner : kDefaultOwner;
    key += '\x01';
    key += name;
    key += '\x01';
    key += more;
    return key;
}

// An answer found may be kept when it left no engine error behind.
bool mayKeep() {
    char text[8];
    return catalogCache_inUse() && getEngineError(text, sizeof text) == 0;
}

} // namespace

int32_t resolveTable(char *path, char *alias, const char *owner, const char *name) {
    // keyOf cannot take a null name, so this case goes straight to the catalog lookup, which
    // empties both buffers and returns the error.
    if (!name) return resolveFromCatalog(path, alias, owner, name);
    KeptAnswers &answers = keptAnswers();
    std::string key = keyOf(owner, name);
    auto found = answers.resolved.find(key);
    if (found != answers.resolved.end()) {
        copyName(path, kTablePathSize, found->second.path.c_str());
        copyName(alias, kTablePathSize, found->second.alias.c_str());
        return STATUS_OK;
    }
    int32_t status = resolveFromCatalog(path, alias, owner, name);
    // Kept as strings, so the entry does not depend on the caller's buffers.
    if (status == STATUS_OK && mayKeep()) answers.resolved.emplace(key, ResolvedTable{path, alias});
    return status;
}

int32_t findTable(TableInfo *out, const char *owner, const char *name) {
    if (!out || !name) return tableFromCatalog(out, owner, name);
    KeptAnswers &answers = keptAnswers();
    std::string key = keyOf(owner, name);
    auto found = answers.tables.find(key);
    if (found != answers.tables.end()) {
        *out = found->second;
        return STATUS_OK;
    }
    int32_t status = tableFromCatalog(out, owner, name);
    // The whole record is copied into the map, and a later hit copies it out again, so callers may
    // change their own copy freely.
    if (status == STATUS_OK && mayKeep()) answers.tables.emplace(key, *out);
    return status;
}

int32_t findColumnByName(ColumnInfo *out, const char *owner, const char *table, const char *column) {
    if (!out || !table || !column) return columnByNameFromCatalog(out, owner, table, column);
    KeptAnswers &answers = keptAnswers();
    // The column name is the third part of the key, so equal column names in different tables have
    // separate entries.
    std::string key = keyOf(owner, table, column);
    auto found = answers.columnsByName.find(key);
    if (found != answers.columnsByName.end()) {
        *out = found->second;
        return STATUS_OK;
    }
    int32_t status = columnByNameFromCatalog(out, owner, table, column);
    if (status == STATUS_OK && mayKeep()) answers.columnsByName.emplace(key, *out);
    return status;
}

int32_t findColumnByPosition(ColumnInfo *out, const char *owner, const char *table, int32_t position) {
    if (!out || !table) return columnAtFromCatalog(out, owner, table, position);
    KeptAnswers &answers = keptAnswers();
    // The position enters the key as decimal text: a null owner, ORDERS and 2 give PUBLIC, ORDERS
    // and 2 joined by \x01 bytes.
    std::string key = keyOf(owner, table, std::to_string(position).c_str());
    auto found = answers.columnsAt.find(key);
    if (found != answers.columnsAt.end()) {
        *out = found->second;
        return STATUS_OK;
    }
    int32_t status = columnAtFromCatalog(out, owner, table, position);
    if (status == STATUS_OK && mayKeep()) answers.columnsAt.emplace(key, *out);
    return status;
}

/* --- The index file a catalog row names. */
namespace {

// The MDXFILE of the sqltable row of owner and name: 0, 1 when the catalog
// has no CRTB tag or MDXFILE field (no index file to open), or the seek's
// answer when there is no row.
int32_t indexFileFromCatalog(IndexFileName *out, const char *owner, const char *name) {
    XbaseTable *catalog = tableCatalog();
    XbaseTag *tag = xbase_tagByName(catalog, kTagCreatorTable);
    if (!tag || !xbase_fieldByName(catalog, kFieldMdxFile)) return 1;
    xbase_selectTag(catalog, tag);
    char key[kCreatorTableKeySize];
    creatorTableKey(key, owner ? owner : kDefaultOwner, name);
    int32_t answer = seekLiveKey(catalog, tag, nullptr, key);
    if (answer != STATUS_OK) return answer;
    char mdxFile[kFileNameWidth + 1];
    readFieldText(catalog, kFieldMdxFile, mdxFile, sizeof mdxFile, true);
    // A blank MDXFILE is a found answer too. Recording it as not named lets it be kept, so later
    // calls need no seek to learn that there is nothing to open.
    out->named = mdxFile[0] != '\0';
    out->mdxFile = mdxFile;
    return STATUS_OK;
}

} // namespace

int32_t openTableIndex(XbaseTable *table, const char *owner, const char *name) {
    // indexFileFromCatalog uses the catalog handle and the name without testing them, so both are
    // checked here.
    if (!table || !tableCatalog() || !name) return STATUS_FAILURE;
    KeptAnswers &answers = keptAnswers();
    std::string key = keyOf(owner, name);
    IndexFileName file{false, std::string()};
    auto found = answers.indexFiles.find(key);
    if (found != answers.indexFiles.end()) {
        file = found->second;
    } else {
        int32_t answer = indexFileFromCatalog(&file, owner, name);
        // A catalog without the tag or field counts as success with nothing opened. This answer is
        // not kept, so the next call looks for them again.
        if (answer == 1) return STATUS_OK;
        if (answer != STATUS_OK) return answer;
        // Only the file name is kept, and before the file is opened. The open below runs on every
        // call with a named file, because it applies to the table handle passed in; a failed open
        // can thus succeed later.
        if (mayKeep()) answers.indexFiles.emplace(key, file);
    }
    if (!file.named) return STATUS_OK;
    char path[APX_MAX_FILE_LENGTH];
    if (!catalogFilePath(path, file.mdxFile.c_str())) return STATUS_FAILURE;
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
        // Grows in fixed steps until the text fits: with 770 of 776 bytes used, 10 more need 780,
        // so one step to 931 is enough.
        while (used + n > size) {
            auto *grown = static_cast<char *>(dlmSystem_apxRealloc(bytes, size + kGrowth));
            // A failed realloc leaves the old block allocated and bytes still points to it, so
            // listTables can free it.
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
    // No tag selected means the records come in record order, not in the order of an index.
    xbase_selectTag(table, nullptr);
    int answer = xbase_top(table);
    while (answer == 0) {
        if (!xbase_deleted(table)) {
            char name[kTableNameWidth + 1];
            readFieldText(table, kFieldTable, name, sizeof name, true);
            // Leaving the loop here keeps answer at 0, which the test after the loop treats as a
            // failure like any other answer but XBASE_EOF.
            if (!names.append(name, std::strlen(name) + 1)) break;
            ++rows;
        }
        answer = xbase_skip(table, 1);
    }
    // The closing NUL is added only after a full pass. Names A and BC give 2 + 3 + 1 = 6 bytes; a
    // catalog without live rows gives 1 byte and 0 rows.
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
