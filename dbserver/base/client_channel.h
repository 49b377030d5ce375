/* The client callback channel: every question the server asks its client
 * application (trace messages, configuration variables, the database
 * directory) travels in one ClientCallBlock through the host. */
#ifndef DBSERVER_BASE_CLIENT_CHANNEL_H
#define DBSERVER_BASE_CLIENT_CHANNEL_H

#include "apxapi.h"
#include <cstdint>

namespace dbserver {

// Stores the client (extmain_initializeDLM); a later call replaces it.
void extmain_setClient(ApplicationDescriptor client, ProgramFunctionRef callback);

void extmain_initCallBlock(ClientCallBlock *block, int32_t subCode);
// Hands the block to the client; returns the host call's result.
int extmain_callClient(ClientCallBlock *block);

// Sub-code 1: a trace text, cut to 511 characters.
void extmain_sendMessage(const char *text, int32_t level);
// Sub-code 2: copies the value into `value` (512 bytes) on status 0;
// returns the status, leaving `value` untouched otherwise.
int32_t extmain_getConfigVar(char *value, const char *name);
// Sub-code 3: asks for the directory of `databaseName`; on status 0 copies
// it into `directory` (128 bytes). Returns the status.
int32_t extmain_getDatabaseDirectory(char *directory, const char *databaseName);
// Sub-codes 5 and 6; nothing in the server calls them.
int32_t extmain_callClientInt(int32_t value);
int32_t extmain_callClientStrings(char *result, const char *first, const char *second);

// Test support: forget the client.
void clientChannel_resetForTests();

} // namespace dbserver

#endif
