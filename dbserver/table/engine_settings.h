/* The server's settings of the xBase engine. */
#ifndef DBSERVER_ENGINE_SETTINGS_H
#define DBSERVER_ENGINE_SETTINGS_H

#include <cstdint>

// Engine defaults, then automatic production-index opening off and read
// locking off; the engine's errors go to the server's error hook.
void engine_initSettings();

// The engine's own text for one of its error codes, or null.
const char *engineErrorText(int32_t code);

#endif
