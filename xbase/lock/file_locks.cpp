// fcntl F_OFD_SETLK / F_OFD_SETLKW wrappers.
#include "lock/file_locks.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "xbase/xbase.h"

namespace xbase::lock {
namespace {

// Takes and drops byte-range locks on a descriptor, turning fcntl results into 0, XBASE_LOCKED or
// XBASE_ERR_LOCK. lockRange adds the retry policy on top of setLock, which makes a single request
// that may block.
constexpr long kRetryPauseNanoseconds = 20 * 1000 * 1000;

int setLock(int fd, short type, int64_t start, int64_t length, bool wait) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0; // required by open-file-description locks
    while (true) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
        // A signal interrupted the call, which says nothing about the lock, so the same request is
        // made again.
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return XBASE_LOCKED;
        return XBASE_ERR_LOCK;
    }
}

} // namespace

int lockRange(int fd, int64_t start, int64_t length, bool exclusive, int attempts) {
    short type = exclusive ? F_WRLCK : F_RDLCK;
    if (attempts < 0) return setLock(fd, type, start, length, true);
    // Zero attempts still means one try.
    if (attempts == 0) attempts = 1;
    for (int i = 0; i < attempts; ++i) {
        int status = setLock(fd, type, start, length, false);
        if (status != XBASE_LOCKED) return status;
        // No pause follows the last try: 3 attempts sleep twice, about 40 ms in total.
        if (i + 1 < attempts) {
            struct timespec pause = {0, kRetryPauseNanoseconds};
            ::nanosleep(&pause, nullptr);
        }
    }
    return XBASE_LOCKED;
}

int unlockRange(int fd, int64_t start, int64_t length) { return setLock(fd, F_UNLCK, start, length, false); }

} // namespace xbase::lock
