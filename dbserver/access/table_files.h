/* A table's files through the engine: opening a data file by its path
 * with the server's settings, and locking its data or index files against
 * other processes (up to 50 tries of one engine attempt each, with a short
 * pause between tries while another process holds the lock), and one
 * record the same way. The catalog and the table layer open every file
 * here; UPDATE and DELETE lock their rows here. */
#ifndef DBSERVER_ACCESS_TABLE_FILES_H
#define DBSERVER_ACCESS_TABLE_FILES_H

#include "xbase/xbase.h"
#include <cstdint>

namespace dbserver {

// Opens the data file at `path`; with catalogMode, the production index
// opens with it. A failure prints a trace line and answers null.
XbaseTable *openTableFile(const char *path, int catalogMode);

constexpr int kLockTries = 50;

// 0 when locked, 0x8000 otherwise.
int32_t lockDataFile(XbaseTable *table);
int32_t lockIndexFiles(XbaseTable *table);

// Locks one record the same way: 0 locked, 50 when another process still
// holds it after the tries, or the engine's error.
int32_t lockRecordWithRetries(XbaseTable *table, long record);

// Test support: replaces the pause between tries (null: the real pause).
using LockPause = void (*)();
void lockRetry_setPauseForTests(LockPause pause);

} // namespace dbserver

#endif
