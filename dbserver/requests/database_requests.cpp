/* The database requests: the profile, opening and closing a database (and
 * what an open database holds), commit and rollback, table locks and table
 * copies. The dispatcher calls them; they know nothing of request framing. */

#include "requests/database_requests.h"

#include <cstdio>
#include <cstring>

#include "apx_dbreply.h"
#include "apxapi.h"
#include "base/client_channel.h"
#include "base/debug.h"
#include "base/engine_services.h"
#include "base/text.h"
#include "catalog/catalog_tables.h"
#include "linkage/link_query.h"
#include "reply/error_reply.h"
#include "requests/request_handlers.h"
#include "sql/run/cursor.h"
#include "table/locked_tables.h"
#include "table/table_create.h"

namespace dbserver {

/* --- DS_DatabaseProfile: the fixed capability profile, written into the
 * request block from offset 24. */
namespace {

const ProfileDataType kDataTypes[16] = {
    {1, "CHARACTER"}, {0, ""},        {1, "REAL"}, {1, "DOUBLE"}, {1, "INTEGER"},   {1, "SMALLINT"},
    {0, ""},          {1, "DECIMAL"}, {1, "DATE"}, {0, ""},       {1, "TIMESTAMP"}, {0, ""},
    {0, ""},          {0, ""},        {0, ""},     {0, ""},
};

} // namespace

int32_t extmain_databaseProfile(ServerRequest *request) {
    DatabaseProfile profile;
    std::memset(&profile, 0, sizeof profile);
    std::strcpy(profile.database, "Xbase");
    std::strcpy(profile.loaderModule, TABSRV_LOADER_NAME);
    for (int32_t &flag : profile.flags) flag = 1;
    std::memcpy(profile.types, kDataTypes, sizeof kDataTypes);
    for (int32_t &flag : profile.moreFlags) flag = 1;
    std::strcpy(profile.formExtension, ".fmt");
    profile.value764 = 29179;
    profile.value766 = 3969;
    profile.value768 = 1;
    profile.value772 = 10;
    std::memcpy(requestBytes(request) + kProfileOffset, &profile, sizeof profile);
    request->length = kProfileLength;
    return STATUS_OK;
}

/* --- DS_OpenDatabase: asks the client for the database directory, closes a
 * database still open, opens the catalog of the new directory and applies
 * the client's open settings (DQ_XBDDPATH, DQ_DBMODE, DQ_XBBUF). */
namespace {

constexpr size_t kValueSize = CALL_VAR_VALUE_SIZE;

// The client's value of a configuration variable; empty when it has none.
void configValue(char *value, const char *name) {
    value[0] = '\0';
    extmain_getConfigVar(value, name);
}

void applyOpenSettings() {
    char value[kValueSize];
    configValue(value, "DQ_XBDDPATH");
    setFullPathsFlag(value[0] != '\0' ? 1 : 0);

    int shared = 1;
    configValue(value, "DQ_DBMODE");
    if (strcmpi(value, "NONSHARED") == 0) shared = 0;

    unsigned long bufferMemory = 0;
    configValue(value, "DQ_XBBUF");
    if (value[0] != '\0' && std::sscanf(value, "%lx", &bufferMemory) != 1) bufferMemory = 0;

    engine_applyOpenSettings(shared, static_cast<int32_t>(bufferMemory));
}

} // namespace

int32_t extmain_openDatabase(ServerRequest *request) {
    char name[DATABASE_NAME_SIZE];
    copyRequestText(name, sizeof name, request, OFFSET_DATABASE_NAME, DATABASE_NAME_SIZE);
    char directory[CALL_DIRECTORY_SIZE];
    if (extmain_getDatabaseDirectory(directory, name) != 0) return STATUS_FAILURE;

    closeDatabaseSession();
    setDatabaseDir(directory);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[CALL_DIRECTORY_SIZE + 64];
        std::snprintf(line, sizeof line, "EXTSERVER: Opened Database: %s\n", directory);
        extmain_sendMessage(line, 4);
    }
    if (openCatalog() != STATUS_OK) {
        closeCatalog();
        return extmain_setErrorReply(request, ERR_CATALOG_OPEN_FAILED, 1);
    }
    extmain_keepDirectoryText(directory);
    applyOpenSettings();
    return STATUS_OK;
}

/* --- Closing what an open database holds. */
void closeDatabaseSession() {
    cursorTable_closeAll();
    closeLinkQuery();
    releaseLockedTables();
    closeCatalog();
}

/* --- The requests that need no database work of their own: close and
 * terminate, commit, rollback, process form and create DA buffer. */
int32_t extmain_closeDatabase(ServerRequest *, int terminate) {
    if (terminate) extmain_closeMessageFile();
    closeDatabaseSession();
    return STATUS_OK;
}

int32_t extmain_commitTransaction(ServerRequest *) {
    releaseLockedTables();
    return STATUS_OK;
}

// There is no transaction log: nothing to undo.
int32_t extmain_rollbackTransaction(ServerRequest *) { return STATUS_OK; }
int32_t extmain_processForm(ServerRequest *) { return STATUS_OK; }
int32_t extmain_createDABuffer(ServerRequest *) { return STATUS_OK; }

/* --- DS_LockTable: opens a catalog table, locks its data and index files and
 * holds it until DS_CommitTransaction. The error reply reports this
 * request's own failure: the pending code and the engine error are
 * cleared first. */
int32_t extmain_lockTable(ServerRequest *request) {
    char name[LOCK_TABLE_NAME_SIZE];
    copyRequestText(name, sizeof name, request, OFFSET_LOCK_TABLE_NAME, LOCK_TABLE_NAME_SIZE);
    upperCase(name);
    if (extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) {
        char line[LOCK_TABLE_NAME_SIZE + 64];
        std::snprintf(line, sizeof line, "EXTSERVER: locking table <%s>", name);
        extmain_sendMessage(line, 4);
    }
    extmain_setPendingError(0);
    clearEngineError();
    int32_t result = STATUS_FAILURE;
    if (catalogIsOpen())
        result = lockTable(name);
    else
        extmain_setPendingError(ERR_CATALOG_OPEN_FAILED);
    if (result != STATUS_OK) {
        extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
        return result;
    }
    return STATUS_OK;
}

/* --- DS_CopyTable: an empty table with the columns of another under a new
 * name. The error reply reports this request's own failure: the pending
 * code and the engine error are cleared first. */
int32_t extmain_copyTable(ServerRequest *request) {
    char source[TABLE_NAME_SIZE + 1];
    char newName[TABLE_NAME_SIZE + 1];
    copyRequestText(source, sizeof source, request, OFFSET_COPY_SOURCE_NAME, TABLE_NAME_SIZE);
    copyRequestText(newName, sizeof newName, request, OFFSET_COPY_NEW_NAME, TABLE_NAME_SIZE);
    extmain_setPendingError(0);
    clearEngineError();
    int32_t result = STATUS_FAILURE;
    if (catalogIsOpen())
        result = copyTableDefinition(source, newName);
    else
        extmain_setPendingError(ERR_CATALOG_OPEN_FAILED);
    if (result != STATUS_OK) {
        extmain_setErrorReply(request, STATUS_ERROR_REPLY, 1);
        return result;
    }
    return STATUS_OK;
}

/* --- The copy of the database directory text that DS_OpenDatabase keeps. */
namespace {
char directoryText[512] = "";
}

void extmain_keepDirectoryText(const char *text) {
    size_t n = strnlen(text, sizeof directoryText - 1);
    std::memcpy(directoryText, text, n);
    directoryText[n] = '\0';
}

} // namespace dbserver
