/* The database request protocol between the host and a database server
 * module: the request block handed to extmain_processRequest, the request
 * codes and statuses, and the call block through which the server asks its
 * client application. Little-endian, 32-bit integers and pointers. */
#ifndef APX_DBREQUEST_H
#define APX_DBREQUEST_H

#include <stddef.h>
#include <stdint.h>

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
enum DebugFlag : int32_t {
    DEBUG_EXTSERVER_TRACE = 2,
    DEBUG_REQUEST_TRACE = 4
};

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

// The block a server hands its client through dlmSystem_callApxFunction.
enum ClientCallSubCode : int32_t {
    CLIENT_TRACE = 1,
    CLIENT_CONFIG_VAR = 2,
    CLIENT_DATABASE_DIRECTORY = 3,
    CLIENT_NUMBER = 5,
    CLIENT_TWO_TEXTS = 6
};

struct ClientCallBlock {
    int32_t status;     // 0: set by the client, 0 = success
    int32_t subCode;    // 4
    int32_t length;     // 8: data bytes the server filled in
    uint8_t data[576];  // 12: per sub-code
};
static_assert(sizeof(ClientCallBlock) == 588);
static_assert(offsetof(ClientCallBlock, status) == 0);
static_assert(offsetof(ClientCallBlock, subCode) == 4);
static_assert(offsetof(ClientCallBlock, length) == 8);
static_assert(offsetof(ClientCallBlock, data) == 12);

// Offsets in the call block per sub-code.
enum ClientCallOffset : size_t {
    CALL_TRACE_LEVEL = 12,      // int32, always 4
    CALL_TRACE_TEXT = 16,       // char[512]
    CALL_TRACE_TEXT_SIZE = 512,
    CALL_TRACE_LENGTH = 516,
    CALL_VAR_NAME = 12,         // char[64]
    CALL_VAR_NAME_SIZE = 64,
    CALL_VAR_VALUE = 76,        // char[512]
    CALL_VAR_VALUE_SIZE = 512,
    CALL_VAR_LENGTH = 576,
    CALL_DIRECTORY = 12,        // char[128], in: database name, out: directory
    CALL_DIRECTORY_SIZE = 128,
    CALL_DIRECTORY_LENGTH = 128,
    CALL_NUMBER = 12,
    CALL_NUMBER_LENGTH = 4,
    CALL_FIRST_TEXT = 12,       // char[128]
    CALL_FIRST_TEXT_SIZE = 128,
    CALL_SECOND_TEXT = 140,
    CALL_TWO_TEXTS_LENGTH = 138
};

// The exports of a database server module, as the host looks them up.
typedef int (*DlmInitializeFunction)(char *, char *, DlmModuleHandle);
typedef int (*ExtmainInitializeDlmFunction)(ApplicationDescriptor, ProgramFunctionRef);
typedef int (*ExtmainProcessRequestFunction)(ServerRequest *);

#endif
