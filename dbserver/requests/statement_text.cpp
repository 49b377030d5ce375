/* Reading the attached statement text, and the reply when it gives no
 * statement. */
#include "requests/statement_text.h"

#include <cstring>

#include "front/error_reply.h"

bool attachedStatementText(const ServerRequest *request, std::string &text) {
    const char *buffer = static_cast<const char *>(requestPointer(request, OFFSET_BUFFER));
    if (request->attached != 1 || !buffer) return false;
    // With a size of 10, a terminated "SELECT" gives length 6, and ten characters without a
    // terminator give 10. A size of zero or less relies on the terminator alone.
    size_t length = request->attachedSize > 0 ? strnlen(buffer, static_cast<size_t>(request->attachedSize))
                                              : std::strlen(buffer);
    text.assign(buffer, length);
    return true;
}

int32_t noStatementReply(ServerRequest *request) {
    char engineText[ERROR_TEXT_SIZE];
    // The engine is asked only when no code is pending. Its text is not used here; just the
    // nonzero answer counts.
    bool explained = extmain_getPendingError() != 0 || getEngineError(engineText, sizeof engineText) != 0;
    return extmain_setErrorReply(request, explained ? int32_t{STATUS_ERROR_REPLY} : int32_t{ERR_NO_STATEMENT}, 1);
}
