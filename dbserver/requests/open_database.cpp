/* DS_OpenDatabase: asks the client for the database directory, closes a
 * database still open, opens the catalog of the new directory and applies
 * the client's open settings (DQ_XBDDPATH, DQ_DBMODE, DQ_XBBUF). */
#include <cstdio>
#include <cstring>

#include "apxapi.h"
#include "catalog/catalog_tables.h"
#include "catalog/database_dir.h"
#include "front/client_channel.h"
#include "front/error_reply.h"
#include "front/front_end.h"
#include "front/request_handlers.h"
#include "requests/database_session.h"
#include "table/engine_settings.h"

namespace {

constexpr size_t kDatabaseNameSize = 128;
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
    char name[kDatabaseNameSize];
    copyRequestText(name, sizeof name, request, OFFSET_DATA, kDatabaseNameSize);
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
