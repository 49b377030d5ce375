// Lock book-keeping per table and process.
#include "lock/lock_book.h"

#include <vector>

#include "lock/file_locks.h"
#include "xbase/xbase.h"

namespace xbase::lock {

// Keeps a set of holders for each kind of lock and calls the system only when the process gains
// its first hold or loses its last. A holder is entered only after the system lock is granted, so
// a failed call leaves the sets unchanged. The file lock covers the append byte and all record
// bytes, so those requests skip the system call while it is held. Releasing therefore has to work
// out which bytes other holders still need.
int LockBook::lockOpen(uint32_t holder, bool exclusive, int attempts) {
    // A write lock needs a writable descriptor, so an exclusive open of a read-only table is
    // locked and recorded as shared.
    bool wantExclusive = exclusive && writable_;
    if (wantExclusive && exclusive_.empty()) {
        int status = lockRange(fd_, kOpenByte, 1, true, attempts);
        if (status != 0) return status;
    } else if (open_.empty() && exclusive_.empty()) {
        int status = lockRange(fd_, kOpenByte, 1, false, attempts);
        if (status != 0) return status;
    }
    (wantExclusive ? exclusive_ : open_).insert(holder);
    return 0;
}

void LockBook::releaseOpen(uint32_t holder) {
    // Noted before the erase, because losing the last exclusive hold while shared ones remain
    // calls for a downgrade, not an unlock.
    bool wasExclusive = !exclusive_.empty();
    open_.erase(holder);
    exclusive_.erase(holder);
    if (wasExclusive && exclusive_.empty()) {
        if (open_.empty())
            unlockRange(fd_, kOpenByte, 1);
        else
            lockRange(fd_, kOpenByte, 1, false, 1); // back to shared
    } else if (exclusive_.empty() && open_.empty()) {
        unlockRange(fd_, kOpenByte, 1);
    }
}

int LockBook::lockFile(uint32_t holder, int attempts) {
    if (file_.empty()) {
        int status = lockRange(fd_, kFileLockStart, kFileLockEnd - kFileLockStart, writable_, attempts);
        if (status != 0) return status;
    }
    file_.insert(holder);
    return 0;
}

int LockBook::lockAppend(uint32_t holder, int attempts) {
    if (!processHoldsAppend()) {
        int status = lockRange(fd_, kAppendByte, 1, writable_, attempts);
        if (status != 0) return status;
    }
    // Recorded even when the file lock already covers the byte, so that the byte stays locked once
    // the file lock goes.
    append_.insert(holder);
    return 0;
}

bool LockBook::processHoldsRecord(uint32_t recno) const {
    if (!file_.empty()) return true;
    auto it = records_.find(recno);
    return it != records_.end() && !it->second.empty();
}

int LockBook::lockRecord(uint32_t holder, uint32_t recno, int attempts) {
    if (!processHoldsRecord(recno)) {
        int status = lockRange(fd_, recordByte(recno), 1, writable_, attempts);
        if (status != 0) return status;
    }
    records_[recno].insert(holder);
    return 0;
}

int LockBook::lockIndex(uint32_t holder, int attempts, bool *newlyTaken) {
    *newlyTaken = false;
    if (index_.empty()) {
        int status = lockRange(fd_, kIndexByte, 1, writable_, attempts);
        if (status != 0) return status;
        *newlyTaken = true;
    }
    index_.insert(holder);
    return 0;
}

bool LockBook::beginSteadyIndexRead() {
    if (!index_.empty()) return true;
    // Only one steady read can be under way; a second begin returns false, as does any failure to
    // get the lock.
    if (steadyRead_ || lockRange(fd_, kIndexByte, 1, false, 1) != 0) return false;
    steadyRead_ = true;
    return true;
}

void LockBook::endSteadyIndexRead() {
    if (!steadyRead_) return;
    steadyRead_ = false;
    // If lockIndex took the byte during the read, it now belongs to that holder and must stay
    // locked.
    if (index_.empty()) unlockRange(fd_, kIndexByte, 1);
}

bool LockBook::processHoldsAny() const {
    // Testing the map is enough, since releaseAll removes a record's entry together with its last
    // holder.
    return !file_.empty() || !append_.empty() || !index_.empty() || !records_.empty();
}

bool LockBook::holderHoldsAny(uint32_t holder) const {
    if (file_.count(holder) || append_.count(holder) || index_.count(holder)) return true;
    for (const auto &entry : records_)
        if (entry.second.count(holder)) return true;
    return false;
}

// Unlocks the file range except the bytes still held on their own (the
// append byte and single records), without ever letting go of those.
void LockBook::unlockFileRangeKeeping() {
    std::vector<int64_t> kept;
    if (!append_.empty()) kept.push_back(kAppendByte);
    for (const auto &entry : records_) kept.push_back(recordByte(entry.first));
    int64_t from = kFileLockStart;
    // The append byte lies below the record bytes and the map is sorted by record number. With
    // append and record 5 kept, the gap of 12 bytes between them is unlocked, then everything
    // after record 5.
    for (int64_t byte : kept) { // already in ascending order
        if (byte > from) unlockRange(fd_, from, byte - from);
        from = byte + 1;
    }
    if (kFileLockEnd > from) unlockRange(fd_, from, kFileLockEnd - from);
}

// The file hold goes first, so the steps below know whether another handle's file lock still
// covers the single bytes.
void LockBook::releaseAll(uint32_t holder) {
    bool hadFile = !file_.empty();
    file_.erase(holder);
    bool hasFile = !file_.empty();

    for (auto it = records_.begin(); it != records_.end();) {
        if (it->second.erase(holder) && it->second.empty()) {
            // Under a remaining file lock the byte must stay locked, so only the entry is removed.
            if (!hasFile) unlockRange(fd_, recordByte(it->first), 1);
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
    if (append_.erase(holder) && append_.empty() && !hasFile) unlockRange(fd_, kAppendByte, 1);
    // Runs after the erases above, so that only bytes other holders still need are kept.
    if (hadFile && !hasFile) unlockFileRangeKeeping();
    if (index_.erase(holder) && index_.empty()) unlockRange(fd_, kIndexByte, 1);
}

} // namespace xbase::lock
