/* Engine services: the server's settings of the xBase engine, the error hook
 * the engine calls, and the engine's last error as the hook records it.
 * Every layer that calls the engine uses them. */

#include "base/engine_services.h"

#include <cstdio>
#include <cstring>

#include "base/request_block.h"

namespace dbserver {

/* --- The server's settings of the xBase engine. */
namespace {
XbaseSettings settings{};
bool flushAfterOpen = false;
} // namespace

XbaseSettings *engineSettings() { return &settings; }

void engine_initSettings() {
    xbase_init(&settings);
    settings.autoOpen = 0;
    settings.readLock = 0;
    settings.errorHook = xbase_errorHook;
}

void engine_applyOpenSettings(int shared, int32_t bufferMemory) {
    settings.exclusive = shared ? 0 : 1;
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
    recordEngineError(code, text1, text2, text3);
}

const char *engineErrorText(int32_t code) {
    const char *text = xbase_errorText(code);
    return text && *text ? text : nullptr;
}

void engineSettings_resetForTests() {
    flushAfterOpen = false;
    engine_initSettings();
}

/* --- The engine's last error, as the engine error hook records it: the code
 * and a message "Xbase %d: " followed by the engine's own text and up to
 * three texts of the failing call, never longer than 511 characters. */
namespace {

int32_t engineCode = 0;
char engineMessage[ERROR_TEXT_SIZE] = "";

constexpr size_t kMaxMessage = ERROR_TEXT_SIZE - 1;

// Appends as much of text as fits in the 511-character message.
void appendCut(const char *text) {
    size_t used = std::strlen(engineMessage);
    size_t room = kMaxMessage - used;
    size_t n = strnlen(text, room);
    std::memcpy(engineMessage + used, text, n);
    engineMessage[used + n] = '\0';
}

// A separating blank, only while the message has at most 510 characters.
void appendBlank() {
    size_t used = std::strlen(engineMessage);
    if (used <= kMaxMessage - 1) {
        engineMessage[used] = ' ';
        engineMessage[used + 1] = '\0';
    }
}

} // namespace

void recordEngineError(int32_t code, const char *text1, const char *text2, const char *text3) {
    engineCode = code;
    std::snprintf(engineMessage, sizeof engineMessage, "Xbase %d: ", code);
    if (const char *own = engineErrorText(code)) {
        appendCut(own);
        appendBlank();
    }
    if (text1) {
        appendCut(text1);
        appendBlank();
    }
    if (text2) {
        appendCut(text2);
        appendBlank();
    }
    if (text3) appendCut(text3);
}

void xbase_getLastError(int32_t *code, char *buffer, size_t size) {
    if (code) *code = engineCode;
    if (buffer && size > 0) {
        size_t n = strnlen(engineMessage, size - 1);
        std::memcpy(buffer, engineMessage, n);
        buffer[n] = '\0';
    }
}

void xbase_clearLastError() {
    engineCode = 0;
    engineMessage[0] = '\0';
}

int32_t getEngineError(char *buffer, size_t size) {
    int32_t code = 0;
    xbase_getLastError(&code, buffer, size);
    return code;
}

int32_t clearEngineError() {
    xbase_clearLastError();
    return 0;
}

} // namespace dbserver
