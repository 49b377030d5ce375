/* The error reply: every failure reported to the host ends here. The code
 * is a pending internal code with its text from ruvoz.rsc, or else the
 * engine's last error, or else -2007 (refused without a more specific
 * cause); the pair stays for DS_GetErrorInformation. */
#include "reply/error_reply.h"

#include <cstdio>
#include <cstring>

#include "apxapi.h"
#include "base/client_channel.h"
#include "base/debug.h"
#include "base/engine_services.h"
#include "base/text.h"
#include "reply/reply_buffer.h"

namespace dbserver {

namespace {

int32_t lastCode = 0;
char lastText[ERROR_TEXT_SIZE] = "";
RscFileHandle messageFile = 0;

constexpr int32_t kServerMessageList = 1;
constexpr int32_t kOtherMessageList = 0;

void copyText(char *out, size_t size, const char *text) {
    size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

} // namespace

int extmain_loadMessage(char *buffer, int32_t number) {
    if (!buffer) return APX_ERROR;
    int32_t list = number >= 2000 && number <= 2999 ? kServerMessageList : kOtherMessageList;
    // The host writes the whole member or nothing; a private buffer keeps
    // the caller's text as it was when the lookup fails.
    char text[APX_MAX_STRING_LIST_TEXT];
    int result = apxResource_loadFromStringList(text, messageFile, list, number);
    if (result == 0) copyText(buffer, ERROR_TEXT_SIZE, text);
    return result;
}

int extmain_loadErrorMessage(char *buffer, int32_t code) { return extmain_loadMessage(buffer, -code); }

int extmain_openMessageFile(const char *modulePath) {
    char device[APX_MAX_DEVICE_LENGTH];
    char directory[APX_MAX_DIR_LENGTH];
    char name[APX_MAX_FILE_LENGTH];
    if (!modulePath) return APX_ERROR;
    apxFile_parseName(modulePath, device, directory, nullptr, nullptr);
    if (apxFile_buildName(name, device, directory, "ruvoz.rsc", nullptr) != 0) return APX_ERROR;
    RscFileHandle handle = 0;
    if (apxResource_openFile(&handle, name, 0) != 0) return APX_ERROR;
    messageFile = handle;
    return 0;
}

void extmain_closeMessageFile() {
    if (messageFile != 0) apxResource_closeFile(messageFile);
    messageFile = 0;
}

int32_t extmain_setErrorReply(ServerRequest *request, int32_t code, int trace) {
    if (request->attached == 1) {
        extmain_freeReplyBuffer(request);
        request->attached = 0;
        request->attachedSize = 0;
    }
    std::memset(requestBytes(request) + OFFSET_DATA, 0, ERROR_REPLY_LENGTH);

    if (code >= -2999 && code <= -2000) {
        extmain_setPendingError(code);
        code = STATUS_ERROR_REPLY;
    }
    if (code != STATUS_ERROR_REPLY) {
        request->status = code;
        request->length = 0;
        return code;
    }

    char engineText[ERROR_TEXT_SIZE];
    if (int32_t pendingCode = extmain_getPendingError(); pendingCode != 0) {
        lastCode = pendingCode;
        extmain_loadErrorMessage(lastText, pendingCode);
    } else if (int32_t engineCode = getEngineError(engineText, sizeof engineText); engineCode != 0) {
        lastCode = engineCode;
        copyText(lastText, sizeof lastText, engineText);
    } else {
        // Nothing recorded a cause: the failure is reported as a refusal
        // without a more specific code, never as an earlier statement's.
        lastCode = ERR_NO_STATEMENT;
        if (extmain_loadErrorMessage(lastText, ERR_NO_STATEMENT) != 0) lastText[0] = '\0';
    }
    setRequestInt(request, OFFSET_ERROR_CODE, lastCode);
    copyText(requestText(request, OFFSET_ERROR_TEXT), ERROR_TEXT_SIZE, lastText);
    request->status = STATUS_ERROR_REPLY;
    request->length = ERROR_REPLY_LENGTH;

    if ((extmain_debugFlags() & DEBUG_EXTSERVER_TRACE) && trace == 1) {
        char line[ERROR_TEXT_SIZE + 64];
        std::snprintf(line, sizeof line, "EXTSERVER: status = (%d), %s", lastCode, lastText);
        extmain_sendMessage(line, 4);
    }
    return STATUS_ERROR_REPLY;
}

int32_t extmain_getErrorInformation(ServerRequest *request) {
    setRequestInt(request, OFFSET_ERROR_CODE, lastCode);
    copyText(requestText(request, OFFSET_ERROR_TEXT), ERROR_TEXT_SIZE, lastText);
    request->length = static_cast<int32_t>(std::strlen(lastText) + 5);
    return STATUS_OK;
}

void errorReply_resetForTests() {
    extmain_setPendingError(0);
    lastCode = 0;
    lastText[0] = '\0';
    xbase_clearLastError();
}

} // namespace dbserver
