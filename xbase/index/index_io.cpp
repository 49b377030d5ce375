// Checked reads and writes of one index file (see index_io.h).
// Large-file offsets on the 32-bit build.
#define _FILE_OFFSET_BITS 64

#include "index_io.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "index_file.h"

namespace xbase::index {

// Wraps one file descriptor with bounds-checked reads, complete writes and growth, and closes it
// at the end. It also tells whether the file changed: noteSeen records size, modification time and
// the count of own writes, and unchangedSinceNoted compares them with a new fstat. size_ is a
// cached value that refreshSize renews, and reads are checked against it.
IndexIo::~IndexIo() {
    if (fd_ >= 0) ::close(fd_);
}

int IndexIo::open(const std::string &path, bool readOnly) {
    fd_ = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd_ < 0) return kIndexErrOpen;
    readOnly_ = readOnly;
    return refreshSize() == 0 ? 0 : kIndexErrOpen;
}

int IndexIo::create(const std::string &path) {
    // O_EXCL makes the existence test and the creation one step, so an existing file is never
    // opened or emptied.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) return errno == EEXIST ? kIndexErrExists : kIndexErrOpen;
    readOnly_ = false;
    size_ = 0;
    return 0;
}

int IndexIo::refreshSize() {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return kIndexErrIo;
    size_ = static_cast<uint64_t>(st.st_size);
    statTime_ = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return 0;
}

void IndexIo::noteSeen() {
    // Takes the values of the last refreshSize, not new ones from the file.
    notedSize_ = static_cast<int64_t>(size_);
    notedTime_ = statTime_;
    notedWrites_ = writes_;
}

void IndexIo::noteOwnWrites() {
    // With no write of our own the old note stays, so that a change by another process still
    // shows.
    if (writes_ == notedWrites_ && notedSize_ >= 0) return;
    if (refreshSize() == 0) noteSeen();
}

bool IndexIo::unchangedSinceNoted() const {
    struct stat st {};
    if (notedSize_ < 0 || writes_ != notedWrites_ || fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    return int64_t(st.st_size) == notedSize_ &&
           int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == notedTime_;
}

int IndexIo::read(uint64_t offset, std::span<uint8_t> out) const {
    // The offset is tested first so the subtraction cannot wrap: size 100, offset 90 and 20 bytes
    // fail as 20 > 10.
    if (offset > size_ || out.size() > size_ - offset) return kIndexErrCorrupt;
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before the cached size, so it has shrunk since.
        if (n <= 0) return kIndexErrIo;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int IndexIo::write(uint64_t offset, std::span<const uint8_t> data) {
    if (readOnly_) return kIndexErrReadOnly;
    // Counted before writing, so a failed or partial write also makes the file count as changed.
    ++writes_;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kIndexErrIo;
        done += static_cast<size_t>(n);
    }
    if (offset + data.size() > size_) size_ = offset + data.size();
    return 0;
}

int IndexIo::grow(uint64_t size) {
    if (readOnly_) return kIndexErrReadOnly;
    if (size <= size_) return 0;
    const uint64_t before = size_;
    static const uint8_t zeros[4096] = {};
    for (uint64_t at = before; at < size;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof zeros, size - at));
        if (write(at, {zeros, n}) != 0) {
            // Cuts off the part already added, so a failed growth leaves the old length.
            if (::ftruncate(fd_, static_cast<off_t>(before)) == 0) size_ = before;
            return kIndexErrIo;
        }
        at += n;
    }
    return 0;
}

} // namespace xbase::index
