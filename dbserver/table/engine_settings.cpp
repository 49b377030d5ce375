/* The server's settings of the xBase engine. */
#include "table/engine_settings.h"

#include "front/error_reply.h"

namespace {
// Keeps one settings object that the engine and the server share by pointer and changes it in
// place. engine_initSettings has to run first, because it starts from the engine's defaults; the
// later setters then overwrite single fields.
XbaseSettings settings{};
bool flushAfterOpen = false;
} // namespace

XbaseSettings *engineSettings() { return &settings; }

void engine_initSettings() {
    xbase_init(&settings);
    // The overrides follow xbase_init so that the engine's defaults do not replace them.
    settings.autoOpen = 0;
    settings.readLock = 0;
    settings.errorHook = xbase_errorHook;
}

void engine_applyOpenSettings(int shared, int32_t bufferMemory) {
    settings.exclusive = shared ? 0 : 1;
    // Zero leaves both the buffer size and the flush flag as they were.
    if (bufferMemory != 0) {
        settings.bufferMemory = bufferMemory;
        flushAfterOpen = true;
    }
}

bool engine_flushAfterOpen() { return flushAfterOpen; }

void engine_setAutoOpen(bool on) { settings.autoOpen = on ? 1 : 0; }

int32_t engine_setLockAttempts(int32_t attempts) {
    int32_t previous = settings.lockAttempts;
    settings.lockAttempts = attempts;
    return previous;
}

void xbase_errorHook(XbaseSettings *, int code, const char *text1, const char *text2, const char *text3) {
    xbase_recordEngineError(code, text1, text2, text3);
}

const char *engineErrorText(int32_t code) {
    const char *text = xbase_errorText(code);
    // An empty text counts as none, so callers need only test for null.
    return text && *text ? text : nullptr;
}

void engineSettings_resetForTests() {
    flushAfterOpen = false;
    engine_initSettings();
}
