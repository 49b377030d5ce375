// Byte-range locks with fcntl open-file-description locks, which belong to
// the open file (this process's one descriptor of the table) and not to a
// thread or to every descriptor of the file, so closing another descriptor
// of the same file never drops them.
//
// Lock bytes live far beyond any data, on the table (.dbf) file:
//   kOpenByte     shared by every opener, exclusive for an exclusive open
//   kIndexByte    the table's index files
//   kAppendByte   appending (the header's record count)
//   record r      kRecordBase + r
// A file lock is the range from kAppendByte over every record byte.
#ifndef XBASE_LOCK_FILE_LOCKS_H
#define XBASE_LOCK_FILE_LOCKS_H

#include <cstdint>

namespace xbase::lock {

constexpr int64_t kLockBase = int64_t(1) << 40;
constexpr int64_t kOpenByte = kLockBase;
constexpr int64_t kIndexByte = kLockBase + 1;
constexpr int64_t kAppendByte = kLockBase + 8;
constexpr int64_t kRecordBase = kLockBase + 16;
constexpr int64_t kFileLockStart = kAppendByte;
constexpr int64_t kFileLockEnd = kRecordBase + (int64_t(1) << 32); // one past

inline int64_t recordByte(uint32_t recno) { return kRecordBase + int64_t(recno); }

// Tries `attempts` times (-1: waits until granted) with a short pause between
// tries. Returns 0, XBASE_LOCKED when another process holds a conflicting
// lock, or XBASE_ERR_LOCK.
int lockRange(int fd, int64_t start, int64_t length, bool exclusive, int attempts);
int unlockRange(int fd, int64_t start, int64_t length);

} // namespace xbase::lock

#endif
