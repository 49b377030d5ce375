/* Error replies and the error state of the server: the pending internal
 * error code that the SQL and catalog layers set, the last reply pair that
 * DS_GetErrorInformation returns, the message file ruvoz.rsc, and the
 * engine's last error as the engine error hook records it. */
#ifndef DBSERVER_REPLY_ERROR_REPLY_H
#define DBSERVER_REPLY_ERROR_REPLY_H

#include <cstddef>
#include <cstdint>
#include "base/request_block.h"

// Internal error codes; the message of each is member -code of string list 1.
enum ServerErrorCode : int32_t {
    ERR_TABLE_NOT_IN_CATALOG = -2001,
    ERR_COLUMN_NOT_IN_CATALOG = -2002,
    ERR_SQL_SYNTAX = -2003,
    ERR_EXPRESSION_WITHOUT_TYPE = -2004,
    ERR_VALUE_TYPE_MISMATCH = -2005,
    ERR_UNHANDLED_FIELD_TYPE = -2006,
    ERR_NO_STATEMENT = -2007,
    ERR_NO_RESULT_DESCRIPTION = -2008,
    ERR_TABLE_EXISTS = -2009,
    ERR_INSERT_VALUE_COUNT = -2010,
    ERR_CATALOG_OPEN_FAILED = -2011,
    ERR_BAD_DATE = -2012,
    ERR_TABLE_READ_ONLY = -2013
};

// Stores the pending error code (0 clears it).
void extmain_setPendingError(int32_t code);
int32_t extmain_getPendingError();

// Builds the reply for `code` (a status or -100) and returns the status it
// stored. All callers pass trace 1.
int32_t extmain_setErrorReply(ServerRequest *request, int32_t code, int trace);

// Message texts from ruvoz.rsc.
int extmain_loadMessage(char *buffer, int32_t number);
int extmain_loadErrorMessage(char *buffer, int32_t code);
int extmain_openMessageFile(const char *modulePath);
void extmain_closeMessageFile();

// DS_GetErrorInformation.
int32_t extmain_getErrorInformation(ServerRequest *request);

// The engine's last error.
int32_t getEngineError(char *buffer, size_t size);
int32_t clearEngineError();
void xbase_getLastError(int32_t *code, char *buffer, size_t size);
void xbase_clearLastError();
// The hook the engine calls on every error; builds "Xbase %d: ..." texts.
void xbase_recordEngineError(int32_t code, const char *text1, const char *text2,
                             const char *text3);

// Test support: back to the state at load.
void errorReply_resetForTests();

#endif
