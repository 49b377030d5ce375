/* Locking a table's data file or index files against other processes:
 * up to 50 tries of one engine attempt each, with a short pause between
 * tries while another process holds the lock. */
#ifndef DBSERVER_ACCESS_LOCK_RETRY_H
#define DBSERVER_ACCESS_LOCK_RETRY_H

#include <cstdint>
#include "xbase/xbase.h"

constexpr int kLockTries = 50;

// 0 when locked, 0x8000 otherwise.
int32_t lockDataFile(XbaseTable *table);
int32_t lockIndexFiles(XbaseTable *table);

// Test support: replaces the pause between tries (null: the real pause).
using LockPause = void (*)();
void lockRetry_setPauseForTests(LockPause pause);

#endif
