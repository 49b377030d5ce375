// Whole-buffer positioned reads and writes, retried after interrupts and
// short transfers.
#ifndef XBASE_UTIL_FULL_IO_H
#define XBASE_UTIL_FULL_IO_H

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace xbase {

// False on an error or when the file ends before length bytes.
inline bool preadFull(int fd, uint64_t offset, void *buffer, size_t length) {
    uint8_t *p = static_cast<uint8_t *>(buffer);
    while (length > 0) {
        ssize_t n = ::pread(fd, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += uint64_t(n);
        length -= size_t(n);
    }
    return true;
}

inline bool pwriteFull(int fd, uint64_t offset, const void *buffer, size_t length) {
    const uint8_t *p = static_cast<const uint8_t *>(buffer);
    while (length > 0) {
        ssize_t n = ::pwrite(fd, p, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += uint64_t(n);
        length -= size_t(n);
    }
    return true;
}

} // namespace xbase

#endif
