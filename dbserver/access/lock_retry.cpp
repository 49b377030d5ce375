/* Lock loops with a pause between tries, so that waiting for another
 * process does not spin. */
#include "access/lock_retry.h"

#include <ctime>

#include "apx_dbrequest.h"
#include "base/engine_services.h"

namespace {

constexpr long kPauseNanoseconds = 20 * 1000 * 1000;  // 20 ms: at most about a second in all

void sleepBriefly() {
    timespec pause{0, kPauseNanoseconds};
    while (nanosleep(&pause, &pause) != 0) {
    }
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

int32_t lockDataFile(XbaseTable *table) { return lockWithRetries(table, xbase_lockFile); }

int32_t lockIndexFiles(XbaseTable *table) { return lockWithRetries(table, xbase_lockIndexes); }

void lockRetry_setPauseForTests(LockPause pause) { pauseBetweenTries = pause ? pause : sleepBriefly; }
