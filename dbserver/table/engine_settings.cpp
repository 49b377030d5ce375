/* The server's settings of the xBase engine. */
#include "table/engine_settings.h"

#include "front/error_reply.h"

void engine_initSettings() {}

const char *engineErrorText(int32_t) { return nullptr; }
