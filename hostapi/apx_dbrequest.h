/* The database request protocol between the host and a database server
 * module: the request block handed to extmain_processRequest, the request
 * codes and statuses, and the call block through which the server asks its
 * client application. Little-endian, 32-bit integers and pointers. The
 * replies are in apx_dbreply.h, the sub-requests of DS_AdditionalRequest in
 * apx_dbsubrequest.h. Both the host and the server modules include these;
 * neither types an offset of the block itself. */
#ifndef APX_DBREQUEST_H
#define APX_DBREQUEST_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "apx_types.h"

// Request codes.
enum RequestCode : int32_t {
    DS_DatabaseProfile = 1,
    DS_OpenDatabase = 2,
    DS_CloseDatabase = 3,
    DS_Terminate = 4,
    DS_DescribeDatabase = 5,
    DS_DescribeTable = 6,
    DS_DescribeColumn = 7,
    DS_CommitTransaction = 8,
    DS_RollbackTransaction = 9,
    DS_ProcessStatement = 10,
    DS_OpenCursor = 11,
    DS_FetchRow = 12,
    DS_CloseCursor = 13,
    DS_ProcessForm = 14,
    DS_GetErrorInformation = 15,
    DS_AdditionalRequest = 16,
    DS_DebugMode = 17,
    DS_CopyTable = 18,
    DS_LockTable = 19,
    DS_SetAE = 20,
    DS_CreateDABuffer = 21,
    DS_SetDqforms = 22
};

// Statuses stored at offset 0.
enum ServerStatus : int32_t {
    STATUS_OK = 0,
    STATUS_NO_MORE_ROWS = 1,
    STATUS_OUT_OF_MEMORY = 4000,
    STATUS_NO_FREE_CURSOR = 4064,
    STATUS_NO_ROWS_TOUCHED = 4081,
    STATUS_FAILURE = 0x8000,
    STATUS_ERROR_REPLY = -100
};

// Debug flags of DS_DebugMode.
enum DebugFlag : int32_t { DEBUG_EXTSERVER_TRACE = 2, DEBUG_REQUEST_TRACE = 4 };

struct ServerRequest {
    int32_t status;       // 0
    int32_t code;         // 4
    int32_t length;       // 8
    int32_t attached;     // 12: 1 when offset 28 holds a host-heap buffer
    int32_t attachedSize; // 16
    int32_t reserved;     // 20
    uint8_t data[752];    // 24: per-code data and replies
};
static_assert(sizeof(ServerRequest) == 776);
static_assert(offsetof(ServerRequest, status) == 0);
static_assert(offsetof(ServerRequest, code) == 4);
static_assert(offsetof(ServerRequest, length) == 8);
static_assert(offsetof(ServerRequest, attached) == 12);
static_assert(offsetof(ServerRequest, attachedSize) == 16);
static_assert(offsetof(ServerRequest, reserved) == 20);
static_assert(offsetof(ServerRequest, data) == 24);
static_assert(sizeof(void *) == 4, "the request block carries 32-bit pointers");

// Offsets in the block of the request fields, counted from the block's
// start. The data area from 24 is laid out per request code; several codes
// share the fields of an attached buffer and of the error reply.
enum RequestOffset : size_t {
    OFFSET_DATA = 24,
    OFFSET_USED_LENGTH = 24, // used length of an attached buffer
    OFFSET_BUFFER = 28,      // pointer to the attached buffer
    // The error reply (block length ERROR_REPLY_LENGTH): code and message.
    OFFSET_ERROR_CODE = 24,
    OFFSET_ERROR_TEXT = 28,
    ERROR_TEXT_SIZE = 512,
    ERROR_REPLY_LENGTH = 516,
    // DS_OpenDatabase: the database name, char[128].
    OFFSET_DATABASE_NAME = 24,
    DATABASE_NAME_SIZE = 128,
    // DS_DescribeTable: the table name, char[32].
    OFFSET_DESCRIBE_TABLE_NAME = 32,
    // DS_DescribeColumn: table and column names, char[32] each.
    OFFSET_COLUMN_TABLE_NAME = 24,
    OFFSET_COLUMN_NAME = 56,
    TABLE_NAME_SIZE = 32,
    // DS_OpenCursor answers the cursor's slot number here; DS_FetchRow
    // reads it from here; DS_CloseCursor reads it from OFFSET_DATA.
    OFFSET_CURSOR_SLOT = 32,
    OFFSET_CLOSE_CURSOR_SLOT = 24,
    // DS_FetchRow: a 16-bit argument the server keeps and never acts on.
    OFFSET_FETCH_ARGUMENT = 36,
    // DS_CopyTable: source and new table names, char[32] each.
    OFFSET_COPY_SOURCE_NAME = 24,
    OFFSET_COPY_NEW_NAME = 56,
    // DS_LockTable: the table name, char[128].
    OFFSET_LOCK_TABLE_NAME = 24,
    LOCK_TABLE_NAME_SIZE = 128,
    // DS_DebugMode: the debug flags.
    OFFSET_DEBUG_FLAGS = 24,
    // DS_AdditionalRequest: the sub-request block (hostapi/apx_dbsubrequest.h)
    // and, after it ran, the length of its reply part.
    OFFSET_SUB_REQUEST = 28,
    OFFSET_SUB_REPLY_LENGTH = 24
};

// Fields of the block by offset, as both sides read and write them.
inline uint8_t *requestBytes(ServerRequest *request) { return reinterpret_cast<uint8_t *>(request); }
inline int32_t requestInt(const ServerRequest *request, size_t offset) {
    int32_t value;
    memcpy(&value, reinterpret_cast<const uint8_t *>(request) + offset, 4);
    return value;
}
inline void setRequestInt(ServerRequest *request, size_t offset, int32_t value) {
    memcpy(requestBytes(request) + offset, &value, 4);
}
inline uint16_t requestWord(const ServerRequest *request, size_t offset) {
    uint16_t value;
    memcpy(&value, reinterpret_cast<const uint8_t *>(request) + offset, 2);
    return value;
}
inline void *requestPointer(const ServerRequest *request, size_t offset) {
    void *value;
    memcpy(&value, reinterpret_cast<const uint8_t *>(request) + offset, sizeof value);
    return value;
}
inline void setRequestPointer(ServerRequest *request, size_t offset, void *value) {
    memcpy(requestBytes(request) + offset, &value, sizeof value);
}
inline char *requestText(ServerRequest *request, size_t offset) {
    return reinterpret_cast<char *>(requestBytes(request) + offset);
}
inline const char *requestText(const ServerRequest *request, size_t offset) {
    return reinterpret_cast<const char *>(request) + offset;
}

// The block a server hands its client through dlmSystem_callApxFunction.
enum ClientCallSubCode : int32_t {
    CLIENT_TRACE = 1,
    CLIENT_CONFIG_VAR = 2,
    CLIENT_DATABASE_DIRECTORY = 3,
    CLIENT_NUMBER = 5,
    CLIENT_TWO_TEXTS = 6
};

struct ClientCallBlock {
    int32_t status;    // 0: set by the client, 0 = success
    int32_t subCode;   // 4
    int32_t length;    // 8: data bytes the server filled in
    uint8_t data[576]; // 12: per sub-code
};
static_assert(sizeof(ClientCallBlock) == 588);
static_assert(offsetof(ClientCallBlock, status) == 0);
static_assert(offsetof(ClientCallBlock, subCode) == 4);
static_assert(offsetof(ClientCallBlock, length) == 8);
static_assert(offsetof(ClientCallBlock, data) == 12);

// Offsets in the call block per sub-code.
enum ClientCallOffset : size_t {
    CALL_TRACE_LEVEL = 12, // int32, always 4
    CALL_TRACE_TEXT = 16,  // char[512]
    CALL_TRACE_TEXT_SIZE = 512,
    CALL_TRACE_LENGTH = 516,
    CALL_VAR_NAME = 12, // char[64]
    CALL_VAR_NAME_SIZE = 64,
    CALL_VAR_VALUE = 76, // char[512]
    CALL_VAR_VALUE_SIZE = 512,
    CALL_VAR_LENGTH = 576,
    CALL_DIRECTORY = 12, // char[128], in: database name, out: directory
    CALL_DIRECTORY_SIZE = 128,
    CALL_DIRECTORY_LENGTH = 128,
    CALL_NUMBER = 12,
    CALL_NUMBER_LENGTH = 4,
    CALL_FIRST_TEXT = 12, // char[128]
    CALL_FIRST_TEXT_SIZE = 128,
    CALL_SECOND_TEXT = 140,
    CALL_TWO_TEXTS_LENGTH = 138
};

// The exports of a database server module, as the host looks them up.
typedef int (*DlmInitializeFunction)(char *, char *, DlmModuleHandle);
typedef int (*ExtmainInitializeDlmFunction)(ApplicationDescriptor, ProgramFunctionRef);
typedef int (*ExtmainProcessRequestFunction)(ServerRequest *);

#endif
