/* Debug switches: the DS_DebugMode flags, and the SQL trace printer. The
 * SQL trace switch is asked of the client once per module life; the text is
 * always an argument, never a format. */
#include "base/debug.h"

#include <cstring>

#include "apxapi.h"
#include "base/client_channel.h"

namespace dbserver {

namespace {
int32_t debugFlags = 0;
int traceSwitch = -1; // -1 not asked yet, 0 off, 1 on
} // namespace

int32_t extmain_debugFlags() { return debugFlags; }

void setDebugFlags(int32_t flags) { debugFlags = flags; }

int sqlDebugPrint(const char *text) {
    if (traceSwitch == -1) {
        char value[512] = "";
        traceSwitch = extmain_getConfigVar(value, "DQ_SQLDEBUG") == 0 && std::strcmp(value, "1") == 0 ? 1 : 0;
    }
    if (traceSwitch == 1 && text) apxC_printf("%s", text);
    return 0;
}

void sqlDebug_resetForTests() { traceSwitch = -1; }

} // namespace dbserver
