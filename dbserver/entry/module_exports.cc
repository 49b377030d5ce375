/* The three exports of a database server module. No C++ exception crosses
 * them: anything thrown inside ends the request with a failure status. */
#include "apxapi.h"
#include "base/client_channel.h"
#include "entry/dispatch.h"

using namespace dbserver;

extern "C" {

APX_EXPORT int initialize(char *, char *, DlmModuleHandle moduleHandle) {
    try {
        extmain_moduleInit(dlmSystem_getDLMPath(moduleHandle));
    } catch (...) {}
    return 0;
}

APX_EXPORT int extmain_initializeDLM(ApplicationDescriptor client, ProgramFunctionRef callback) {
    extmain_setClient(client, callback);
    return 0;
}

APX_EXPORT int extmain_processRequest(ServerRequest *request) {
    try {
        extmain_dispatchRequest(request);
    } catch (...) {
        if (request) request->status = STATUS_FAILURE;
    }
    return 0;
}

} // extern "C"
