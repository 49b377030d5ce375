// The locks one process holds on one table, and which of its handles hold
// them. The process takes a byte range from the system once, however many
// of its handles ask, and gives it back only when the last of them lets go;
// so one handle's unlock or close never drops a lock another handle holds,
// and handles of one process never conflict with each other.
#ifndef XBASE_LOCK_LOCK_BOOK_H
#define XBASE_LOCK_LOCK_BOOK_H

#include <cstdint>
#include <map>
#include <set>

namespace xbase::lock {

class LockBook {
public:
    // The table's descriptor; `writable` chooses write locks (else read locks).
    void attach(int fd, bool writable) {
        fd_ = fd;
        writable_ = writable;
    }

    // The open byte: shared for every opener, exclusive for an exclusive one.
    int lockOpen(uint32_t holder, bool exclusive, int attempts);
    // Each returns 0, XBASE_LOCKED or XBASE_ERR_LOCK.
    int lockFile(uint32_t holder, int attempts);
    int lockAppend(uint32_t holder, int attempts);
    int lockRecord(uint32_t holder, uint32_t recno, int attempts);
    // *newlyTaken tells whether the process did not hold it before.
    int lockIndex(uint32_t holder, int attempts, bool *newlyTaken);

    bool processHoldsFile() const { return !file_.empty(); }
    bool processHoldsAppend() const { return !file_.empty() || !append_.empty(); }
    bool processHoldsRecord(uint32_t recno) const;
    bool processHoldsIndex() const { return !index_.empty(); }
    bool processHoldsAny() const;
    bool exclusiveOpen() const { return !exclusive_.empty(); }
    bool holderHoldsAny(uint32_t holder) const;

    // Reading the index files while no other process changes them: takes
    // the index byte shared for a moment (no wait) unless this process holds
    // it already. True when held (release with endSteadyIndexRead), false
    // when another process holds it (its changes may be half written).
    bool beginSteadyIndexRead();
    void endSteadyIndexRead();

    // Drops every lock `holder` holds (the open byte excepted).
    void releaseAll(uint32_t holder);
    // Drops the holder's hold on the open byte.
    void releaseOpen(uint32_t holder);

private:
    void unlockFileRangeKeeping();

    int fd_ = -1;
    bool writable_ = false;
    std::set<uint32_t> open_, exclusive_;
    std::set<uint32_t> file_, append_, index_;
    std::map<uint32_t, std::set<uint32_t>> records_;
    bool steadyRead_ = false; // the index byte is held shared for a read
};

} // namespace xbase::lock

#endif
