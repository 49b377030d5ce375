/* Opening a table's files, and lock loops with a pause between tries, so
 * that waiting for another process does not spin. */
#include "access/table_files.h"

#include <cstddef>
#include <cstdio>
#include <ctime>

#include "apx_dbrequest.h"
#include "apxapi.h"
#include "base/debug.h"
#include "base/engine_services.h"

namespace dbserver {

namespace {

constexpr long kPauseNanoseconds = 20 * 1000 * 1000; // 20 ms: at most about a second in all

void sleepBriefly() {
    timespec pause{0, kPauseNanoseconds};
    while (nanosleep(&pause, &pause) != 0) {}
}

LockPause pauseBetweenTries = sleepBriefly;

int32_t lockWithRetries(XbaseTable *table, int (*lock)(XbaseTable *)) {
    if (!table) return STATUS_FAILURE;
    int32_t previousAttempts = engine_setLockAttempts(1);
    int answer = lock(table);
    for (int tries = 1; answer == XBASE_LOCKED && tries < kLockTries; ++tries) {
        pauseBetweenTries();
        answer = lock(table);
    }
    engine_setLockAttempts(previousAttempts);
    return answer == 0 ? STATUS_OK : STATUS_FAILURE;
}

} // namespace

// The longest path a trace line shows whole (a catalog path's size).
constexpr size_t kTracePathSize = 256;

XbaseTable *openTableFile(const char *path, int catalogMode) {
    if (catalogMode) engine_setAutoOpen(true);
    XbaseTable *table = xbase_open(engineSettings(), path);
    if (catalogMode) engine_setAutoOpen(false);
    if (!table) {
        char line[kTracePathSize + 32];
        std::snprintf(line, sizeof line, "error opening table: <%s>\n", path);
        sqlDebugPrint(line);
        return nullptr;
    }
    if (engine_flushAfterOpen()) xbase_flushAllTags(table);
    return table;
}

int32_t lockDataFile(XbaseTable *table) { return lockWithRetries(table, xbase_lockFile); }

int32_t lockIndexFiles(XbaseTable *table) { return lockWithRetries(table, xbase_lockIndexes); }

int32_t lockRecordWithRetries(XbaseTable *table, long record) {
    if (!table) return STATUS_FAILURE;
    int32_t previousAttempts = engine_setLockAttempts(1);
    int answer = xbase_lockRecord(table, record);
    for (int tries = 1; answer == XBASE_LOCKED && tries < kLockTries; ++tries) {
        pauseBetweenTries();
        answer = xbase_lockRecord(table, record);
    }
    engine_setLockAttempts(previousAttempts);
    return answer;
}

void lockRetry_setPauseForTests(LockPause pause) { pauseBetweenTries = pause ? pause : sleepBriefly; }

} // namespace dbserver
