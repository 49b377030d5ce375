// Checked reads and writes of one index file, owned by descriptor (RAII).
//
// Every read is checked against the file's real size, so a pointer read
// from a damaged file can never reach outside it.
#ifndef XBASE_INDEX_INDEX_IO_H
#define XBASE_INDEX_INDEX_IO_H

#include <cstdint>
#include <span>
#include <string>

namespace xbase::index {

class IndexIo {
public:
    IndexIo() = default;
    ~IndexIo();
    IndexIo(const IndexIo &) = delete;
    IndexIo &operator=(const IndexIo &) = delete;

    // Return 0 or kIndexErrOpen / kIndexErrExists.
    int open(const std::string &path, bool readOnly);
    int create(const std::string &path);

    // Reads exactly out.size() bytes at offset; kIndexErrCorrupt when the
    // range is not inside the file, kIndexErrIo when the read fails.
    int read(uint64_t offset, std::span<uint8_t> out) const;
    int write(uint64_t offset, std::span<const uint8_t> data);
    // Makes the file `size` bytes long when shorter (zero bytes added).
    // When that fails the file is cut back to its size before: kIndexErrIo.
    int grow(uint64_t size);

    uint64_t size() const { return size_; }
    int descriptor() const { return fd_; }
    bool readOnly() const { return readOnly_; }
    // Re-reads the size (after another process may have grown the file).
    int refreshSize();

    // Freshness: the size and change time the last refreshSize() saw, taken
    // as what this process has read. The system gives a change made after
    // a time was looked at a later time, so equal times mean no change.
    void noteSeen();
    // Takes the file as it is now as seen, when this process wrote to it
    // since it was last noted (its own writes move the time; the caller
    // holds the lock that keeps others from writing).
    void noteOwnWrites();
    // Nothing written to the file since it was noted, by anyone.
    bool unchangedSinceNoted() const;

private:
    int fd_ = -1;
    bool readOnly_ = false;
    uint64_t size_ = 0;
    int64_t statTime_ = 0;   // change time at the last refreshSize()
    uint64_t writes_ = 0;    // writes this process made
    int64_t notedSize_ = -1; // -1: nothing noted
    int64_t notedTime_ = 0;
    uint64_t notedWrites_ = 0;
};

} // namespace xbase::index

#endif
