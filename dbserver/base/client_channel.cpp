/* The client callback channel. The server verifies nothing about the
 * client: an unregistered client means reference 0, which the host
 * refuses cleanly. */
#include "base/client_channel.h"

#include <cstring>

namespace dbserver {

namespace {

// Calls the client through one registered callback, passing a block with a sub-code, a length and
// fields at fixed offsets. A call zeroes the block with extmain_initCallBlock, fills in its
// arguments, and goes out through extmain_callClient; any reply comes back in the same block. The
// descriptor and callback are shared by all calls, so extmain_setClient has to run before a call
// can reach a client.
ApplicationDescriptor clientDescriptor = nullptr;
ProgramFunctionRef clientCallback = 0;

uint8_t *blockBytes(ClientCallBlock *block) { return reinterpret_cast<uint8_t *>(block); }

// Copies at most fieldSize-1 bytes of text into a zero-filled field.
void putText(ClientCallBlock *block, size_t offset, size_t fieldSize, const char *text) {
    if (!text) return;
    // No terminator is written here: it is the zero already in the block, so extmain_initCallBlock
    // must have run first.
    size_t n = strnlen(text, fieldSize - 1);
    std::memcpy(blockBytes(block) + offset, text, n);
}

// Copies a field of the block (NUL within the field or not) into out.
void getText(char *out, size_t outSize, const ClientCallBlock *block, size_t offset, size_t fieldSize) {
    const char *field = reinterpret_cast<const char *>(block) + offset;
    size_t limit = fieldSize < outSize ? fieldSize : outSize;
    size_t n = strnlen(field, limit);
    // Only a text that fills out gives up a byte: a full 8-byte field read into 8 bytes yields 7
    // characters, but into 16 bytes all 8.
    if (n == outSize) n = outSize - 1;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

} // namespace

void extmain_setClient(ApplicationDescriptor client, ProgramFunctionRef callback) {
    clientDescriptor = client;
    clientCallback = callback;
}

void extmain_initCallBlock(ClientCallBlock *block, int32_t subCode) {
    std::memset(block, 0, sizeof *block);
    block->subCode = subCode;
}

int extmain_callClient(ClientCallBlock *block) {
    return dlmSystem_callApxFunction(clientDescriptor, clientCallback, block);
}

// Neither the call's result nor the block's status is looked at, so the caller does not learn
// whether the message arrived.
void extmain_sendMessage(const char *text, int32_t level) {
    ClientCallBlock block;
    extmain_initCallBlock(&block, CLIENT_TRACE);
    std::memcpy(blockBytes(&block) + CALL_TRACE_LEVEL, &level, 4);
    putText(&block, CALL_TRACE_TEXT, CALL_TRACE_TEXT_SIZE, text);
    block.length = CALL_TRACE_LENGTH;
    extmain_callClient(&block);
}

int32_t extmain_getConfigVar(char *value, const char *name) {
    ClientCallBlock block;
    extmain_initCallBlock(&block, CLIENT_CONFIG_VAR);
    putText(&block, CALL_VAR_NAME, CALL_VAR_NAME_SIZE, name);
    block.length = CALL_VAR_LENGTH;
    block.status = -1; // a client that never answers has not succeeded
    extmain_callClient(&block);
    // value is written only on status 0, so a default placed there beforehand survives a failure.
    // It must have room for CALL_VAR_VALUE_SIZE bytes; null asks for the status alone.
    if (block.status == 0 && value)
        getText(value, CALL_VAR_VALUE_SIZE, &block, CALL_VAR_VALUE, CALL_VAR_VALUE_SIZE);
    return block.status;
}

int32_t extmain_getDatabaseDirectory(char *directory, const char *databaseName) {
    ClientCallBlock block;
    extmain_initCallBlock(&block, CLIENT_DATABASE_DIRECTORY);
    putText(&block, CALL_DIRECTORY, CALL_DIRECTORY_SIZE, databaseName);
    block.length = CALL_DIRECTORY_LENGTH;
    // The name goes out in the field that the directory comes back in. If status stayed 0 when no
    // client answered, the name itself would be copied out as the directory.
    block.status = -1;
    extmain_callClient(&block);
    if (block.status == 0 && directory)
        getText(directory, CALL_DIRECTORY_SIZE, &block, CALL_DIRECTORY, CALL_DIRECTORY_SIZE);
    return block.status;
}

int32_t extmain_callClientInt(int32_t value) {
    ClientCallBlock block;
    extmain_initCallBlock(&block, CLIENT_NUMBER);
    std::memcpy(blockBytes(&block) + CALL_NUMBER, &value, 4);
    block.length = CALL_NUMBER_LENGTH;
    block.status = -1;
    extmain_callClient(&block);
    return block.status;
}

int32_t extmain_callClientStrings(char *result, const char *first, const char *second) {
    ClientCallBlock block;
    extmain_initCallBlock(&block, CLIENT_TWO_TEXTS);
    putText(&block, CALL_FIRST_TEXT, CALL_FIRST_TEXT_SIZE, first);
    // The second text has no size constant of its own: its field runs to the end of the block.
    putText(&block, CALL_SECOND_TEXT, sizeof block - CALL_SECOND_TEXT, second ? second : "");
    block.length = CALL_TWO_TEXTS_LENGTH;
    block.status = -1;
    extmain_callClient(&block);
    // Unlike the two lookups above, a failure empties result, so no earlier text is left in it. On
    // success the reply is read from the first text's field, and result needs CALL_FIRST_TEXT_SIZE
    // bytes.
    if (result) {
        if (block.status == 0)
            getText(result, CALL_FIRST_TEXT_SIZE, &block, CALL_FIRST_TEXT, CALL_FIRST_TEXT_SIZE);
        else
            result[0] = '\0';
    }
    return block.status;
}

void clientChannel_resetForTests() {
    clientDescriptor = nullptr;
    clientCallback = 0;
}

} // namespace dbserver
