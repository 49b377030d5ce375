/* The server's settings of the xBase engine: the one settings record of the
 * module, the options the server switches, and the error hook that feeds the
 * engine's errors into the server's error replies. */
#ifndef DBSERVER_BASE_ENGINE_SERVICES_H
#define DBSERVER_BASE_ENGINE_SERVICES_H

#include "xbase/xbase.h"
#include <cstddef>
#include <cstdint>

namespace dbserver {

// The module's settings record, handed to every engine call that takes one.
XbaseSettings *engineSettings();

// Engine defaults, then automatic production-index opening off and read
// locking off; the engine's errors go to the server's error hook.
void engine_initSettings();

// DS_OpenDatabase: exclusive opening unless shared; a non-zero buffer
// memory is stored and switches on the flush after every table open.
void engine_applyOpenSettings(int shared, int32_t bufferMemory);
// True once a non-zero buffer memory was applied (never cleared).
bool engine_flushAfterOpen();

// Automatic opening of the production index, on only around catalog opens.
void engine_setAutoOpen(bool on);
// Sets the lock attempts and returns the previous value.
int32_t engine_setLockAttempts(int32_t attempts);

// The hook given to the engine: records the error for the error reply.
void xbase_errorHook(XbaseSettings *settings, int code, const char *text1, const char *text2,
                     const char *text3);

// The engine's own text for one of its error codes, or null.
const char *engineErrorText(int32_t code);

// The engine's last error.
int32_t getEngineError(char *buffer, size_t size);
int32_t clearEngineError();
void xbase_getLastError(int32_t *code, char *buffer, size_t size);
void xbase_clearLastError();
// The hook the engine calls on every error; builds "Xbase %d: ..." texts.
void recordEngineError(int32_t code, const char *text1, const char *text2, const char *text3);

// Test support: back to the state at load (flush flag off, defaults).
void engineSettings_resetForTests();

} // namespace dbserver

#endif
