/* The linked-row copy. The source comes from a simple query or from a
 * seek in the source's DQLINK tag; a source without that tag is read
 * through the query "select dqlink from T where DQLINK=<key>". */

#include "linkage/links.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "access/fields.h"
#include "access/key_walk.h"
#include "access/table_files.h"
#include "apx_dbrequest.h"
#include "apxapi.h"
#include "base/errors.h"
#include "catalog/catalog_layout.h"
#include "catalog/catalog_lookup.h"
#include "catalog/catalog_tables.h"
#include "linkage/link_query.h"
#include "linkage/linkage_records.h"
#include "linkage/row_copy.h"
#include "table/locked_tables.h"
#include "table/open_table.h"

namespace dbserver {

namespace {

constexpr const char kLinkField[] = "DQLINK";
constexpr long kLastRecord = 2147483647L;
constexpr size_t kKeySize = 16;

// An upper-case copy of a host text into out; false when it does not fit.
bool upperCopy(char *out, size_t size, const char *text) {
    if (!text) return false;
    size_t n = strnlen(text, size);
    if (n == 0 || n >= size) return false;
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    out[n] = '\0';
    return true;
}

// A work file that is a catalog table's own data file is refused: the
// copy would empty that table.
bool namesTableDataFile(const char *workFile) {
    char path[APX_MAX_FILE_LENGTH];
    if (!getDatabaseDir()[0] || apxFile_buildName(path, nullptr, getDatabaseDir(), workFile, nullptr) != 0)
        return false;
    return isCatalogTableFile(path);
}

XbaseTable *openDestination(const char *destination, int mode) {
    if (mode == COPY_TO_WORK_FILE) {
        // Without an open database there is no directory to name it in.
        if (!getDatabaseDir()[0]) return nullptr;
        char path[APX_MAX_FILE_LENGTH];
        if (apxFile_buildName(path, nullptr, getDatabaseDir(), destination, nullptr) != 0) return nullptr;
        return openTable(nullptr, path, 0, 0, 1);
    }
    char name[kQueryTableNameSize];
    if (!upperCopy(name, sizeof name, destination)) return nullptr;
    return openTable(nullptr, name, 1, 0, 1);
}

// The source row as the copy finds it.
struct Source {
    XbaseTable *table = nullptr;
    bool fromQuery = false;
    char name[kQueryTableNameSize] = {};

    int32_t close() {
        XbaseTable *t = table;
        table = nullptr;
        if (fromQuery) return closeLinkQuery();
        return t ? closeTable(t) : STATUS_OK;
    }
};

// The query row must be the only match: skip one forward, then back.
int32_t checkSingleMatch(Source &source) {
    XbaseRelation *relation = linkQueryRelation();
    long record = xbase_recordNumber(source.table);
    xbase_relationAllowBack(relation, 1);
    int answer = xbase_relationSkip(relation, 1);
    if (answer == 0 || answer < 0) return STATUS_FAILURE;
    return xbase_go(source.table, record) == 0 ? STATUS_OK : STATUS_FAILURE;
}

// Gives the source row highest + 1 under a lock of its table, so that two
// clients never take the same link; the new value is on disk before the
// lock goes. A row that got a link meanwhile keeps it. A table locked by
// DS_LockTable is the very handle highestLink reuses and moves, so the
// row is reached again by its number before the link is stored.
int32_t takeNewLink(Source &source, XbaseField *linkField, int32_t *link) {
    bool ownLock = !isLockedTable(source.table);
    if (ownLock && (lockDataFile(source.table) != STATUS_OK || lockIndexFiles(source.table) != STATUS_OK)) {
        xbase_unlock(source.table);
        return STATUS_FAILURE;
    }
    int32_t result = STATUS_OK;
    const long record = xbase_recordNumber(source.table);
    if (xbase_go(source.table, record) != 0) result = STATUS_FAILURE;
    if (result == STATUS_OK) {
        *link = static_cast<int32_t>(xbase_fieldLong(linkField));
        int32_t highest = 0;
        if (*link == 0) {
            if (highestLink(&highest, source.name) != STATUS_OK || xbase_go(source.table, record) != 0 ||
                xbase_assignLong(linkField, static_cast<long>(highest) + 1) != 0 ||
                xbase_flush(source.table) != 0)
                result = STATUS_FAILURE;
            else
                *link = highest + 1;
        }
    }
    if (ownLock && xbase_unlock(source.table) != 0) result = STATUS_FAILURE;
    return result;
}

// Step 4: the link of the row, for the work-file copy.
int32_t settleLink(Source &source, int32_t *linkOut, int clearLink) {
    XbaseField *linkField = xbase_fieldByName(source.table, kLinkField);
    if (!linkField) return STATUS_FAILURE;
    int32_t link = static_cast<int32_t>(xbase_fieldLong(linkField));
    if (link == 0 && !clearLink) {
        if (source.fromQuery && checkSingleMatch(source) != STATUS_OK) return STATUS_FAILURE;
        if (takeNewLink(source, linkField, &link) != STATUS_OK) return STATUS_FAILURE;
    }
    if (linkOut) *linkOut = link;
    return STATUS_OK;
}

// Steps 5 to 8: the copy into the destination.
int32_t writeCopy(XbaseTable *destination, XbaseTable *source, int clearLink, int replaceAll) {
    int answer =
        replaceAll ? xbase_removeRecords(destination, 1, kLastRecord) : xbase_appendStart(destination, 0);
    if (answer != 0) return STATUS_FAILURE;
    if (copyRecordContents(destination, source) != STATUS_OK) return STATUS_FAILURE;
    if (clearLink) {
        XbaseField *link = xbase_fieldByName(destination, kLinkField);
        if (link && xbase_assignLong(link, 0) != 0) return STATUS_FAILURE;
    }
    answer = replaceAll ? xbase_writeRecord(destination, 1) : xbase_append(destination);
    return answer == 0 ? STATUS_OK : STATUS_FAILURE;
}

} // namespace

int32_t copyLinkedRow(int32_t *linkOut, const char *query, const char *destination, const char *source,
                      const char *keyColumn, const char *keyText, int clearLink, int replaceAll, int mode) {
    char key[kKeySize];
    if (!query) {
        if (!keyColumn || strcmpi(keyColumn, kLinkField) != 0) return STATUS_FAILURE;
        // The key goes into a query text below: only a number may.
        if (!readIntegerKeyText(keyText, key, sizeof key)) return ERR_SQL_SYNTAX;
    }
    if (mode != COPY_TO_WORK_FILE && mode != COPY_TO_TABLE) return STATUS_FAILURE;
    if (mode == COPY_TO_WORK_FILE && !isPlainWorkFileName(destination)) return ERR_SQL_SYNTAX;
    if (!destination) return STATUS_FAILURE;

    if (mode == COPY_TO_WORK_FILE && namesTableDataFile(destination)) return ERR_SQL_SYNTAX;
    XbaseTable *target = openDestination(destination, mode);
    if (!target) return STATUS_FAILURE;

    Source from;
    if (query) {
        int32_t opened = openLinkQuery(query, 0, 0);
        if (opened != STATUS_OK) {
            closeTable(target);
            if (opened == STATUS_NO_MORE_ROWS) closeLinkQuery();
            return opened;
        }
        from.fromQuery = true;
        from.table = linkQueryTable();
        std::snprintf(from.name, sizeof from.name, "%s", linkQueryTableName());
    } else {
        if (!upperCopy(from.name, sizeof from.name, source) || std::strchr(from.name, ' ')) {
            closeTable(target);
            return STATUS_FAILURE;
        }
        from.table = openTable(nullptr, from.name, 1, 0, 1);
        if (!from.table) {
            closeTable(target);
            return STATUS_FAILURE;
        }
        XbaseTag *tag = xbase_tagByName(from.table, keyColumn);
        if (!tag) {
            from.close();
            closeTable(target);
            char text[kQueryTableNameSize + 64];
            std::snprintf(text, sizeof text, "select dqlink from %s where %s=%s", from.name, kLinkField, key);
            return copyLinkedRow(linkOut, text, destination, source, keyColumn, keyText, clearLink,
                                 replaceAll, mode);
        }
        xbase_selectTag(from.table, tag);
        int32_t found = seekLiveKey(from.table, tag, nullptr, key);
        if (found != STATUS_OK) {
            from.close();
            closeTable(target);
            return found < 0 ? STATUS_FAILURE : STATUS_NO_MORE_ROWS;
        }
    }

    int32_t result = STATUS_OK;
    if (mode == COPY_TO_WORK_FILE) result = settleLink(from, linkOut, clearLink);
    if (result == STATUS_OK) result = writeCopy(target, from.table, clearLink, replaceAll);
    int32_t closedTarget = closeTable(target);
    int32_t closedSource = from.close();
    if (result != STATUS_OK) return result;
    return closedTarget != STATUS_OK ? closedTarget : closedSource;
}

/* --- The highest link of a table for the host. */
int32_t extmain_getHighestLink(int32_t *value, const char *tableName, size_t nameSize) {
    if (!value || !tableName) return STATUS_FAILURE;
    char name[kLinkTableNameSize + 1];
    size_t n = strnlen(tableName, nameSize < kLinkTableNameSize ? nameSize : kLinkTableNameSize);
    for (size_t i = 0; i < n; ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(tableName[i])));
    name[n] = '\0';
    int32_t highest = 0;
    int32_t result = highestLink(&highest, name);
    if (result == STATUS_OK) *value = highest;
    return result;
}

/* --- The highest link value of a table. */
namespace {
constexpr const char kLinkName[] = "DQLINK";
} // namespace

int32_t highestLink(int32_t *value, const char *tableName) {
    if (!value) return STATUS_FAILURE;
    XbaseTable *table = openTable(nullptr, tableName, 1, 0, 1);
    if (!table) return STATUS_FAILURE;
    XbaseTag *tag = findTagByExpression(table, kLinkName);
    XbaseField *field = xbase_fieldByName(table, kLinkName);
    int32_t result = STATUS_FAILURE;
    if (tag && field) {
        xbase_selectTag(table, tag);
        int answer = xbase_bottom(table);
        while (answer == 0 && xbase_deleted(table)) answer = xbase_skip(table, -1);
        if (answer >= 0) {
            *value = answer == 0 ? static_cast<int32_t>(xbase_fieldInt(field)) : 0;
            result = STATUS_OK;
        }
    }
    closeTable(table);
    return result;
}

/* --- The key text and work-file name checks of sub-request 2. */
namespace {

constexpr size_t kMaxKeyDigits = 10;
constexpr size_t kMaxWorkFileName = 64;

bool isCatalogName(const char *name) {
    const char *dot = std::strrchr(name, '.');
    size_t base = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    for (const char *catalog : {kTableCatalogName, kColumnCatalogName, kIndexCatalogName}) {
        if (base == std::strlen(catalog) && strncasecmp(name, catalog, base) == 0) return true;
    }
    return false;
}

// A data-file path without its ".dbf" extension, which the engine adds to
// a name that has none.
std::string withoutDbfExtension(const char *path) {
    std::string text(path);
    if (text.size() > 4 && strcasecmp(text.c_str() + text.size() - 4, ".dbf") == 0)
        text.resize(text.size() - 4);
    return text;
}

} // namespace

bool readIntegerKeyText(const char *text, char *out, size_t size) {
    if (!text || !out || size < kMaxKeyDigits + 3) return false;
    const char *p = text;
    while (*p == ' ') ++p;
    size_t n = 0;
    if (*p == '-' || *p == '+') out[n++] = *p++;
    size_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (++digits > kMaxKeyDigits) return false;
        out[n++] = *p++;
    }
    while (*p == ' ') ++p;
    out[n] = '\0';
    return digits > 0 && *p == '\0';
}

bool isPlainWorkFileName(const char *name) {
    if (!name) return false;
    size_t length = strnlen(name, kMaxWorkFileName + 1);
    if (length == 0 || length > kMaxWorkFileName) return false;
    bool onlyBlanksOrDots = true;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
        if (c != ' ' && c != '.') onlyBlanksOrDots = false;
    }
    if (onlyBlanksOrDots || std::strstr(name, "..")) return false;
    return !isCatalogName(name);
}

bool isCatalogTableFile(const char *path) {
    XbaseTable *catalog = tableCatalog();
    if (!path || !catalog) return false;
    // Owner and name of every live row first: resolving moves the catalog.
    std::vector<std::pair<std::string, std::string>> tables;
    xbase_selectTag(catalog, nullptr);
    for (int answer = xbase_top(catalog); answer == 0; answer = xbase_skip(catalog, 1)) {
        if (xbase_deleted(catalog)) continue;
        char owner[16], name[64];
        if (readFieldText(catalog, kFieldCreator, owner, sizeof owner, true) &&
            readFieldText(catalog, kFieldTable, name, sizeof name, true))
            tables.emplace_back(owner, name);
    }
    const std::string target = withoutDbfExtension(path);
    for (const auto &[owner, name] : tables) {
        char tablePath[kTablePathSize], alias[kTablePathSize];
        if (resolveTable(tablePath, alias, owner.c_str(), name.c_str()) != 0) continue;
        if (strcasecmp(withoutDbfExtension(tablePath).c_str(), target.c_str()) == 0) return true;
    }
    return false;
}

} // namespace dbserver
