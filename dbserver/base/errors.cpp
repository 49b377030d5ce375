/* The pending error code of the module. */
#include "base/errors.h"

namespace dbserver {

namespace {
int32_t pendingCode = 0;
}

void extmain_setPendingError(int32_t code) { pendingCode = code; }

int32_t extmain_getPendingError() { return pendingCode; }

} // namespace dbserver
