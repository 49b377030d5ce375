// Reading and writing memo texts in .fpt and .dbt files, every read checked
// against the file's real size.
#include "memo/memo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "util/byte_order.h"
#include "util/full_io.h"
#include "xbase/xbase.h"

namespace xbase {
namespace {

// Turns block numbers into memo texts and back for three on-disk layouts, chosen by kind_. open()
// and create() hand out an object only once its header has been read or written, so blockSize_ and
// nextFree_ are set before read() or write() can use them. read() checks the block number against
// the file and passes the byte offset to the reader for the layout. write() picks a start block
// past the header and the file's end, writes the padded memo, then stores the new next-free number
// in the header. Offsets are always block number times blockSize_.
constexpr uint32_t kMemoHeaderSize = 512;
constexpr uint32_t kFptDefaultBlockSize = 64;
constexpr uint32_t kDbtBlockSize = 512;
constexpr uint32_t kFptTextType = 1;
// First four bytes of a dBASE IV memo. write() puts them there and readDbase4() uses them to tell
// a memo with a stored length from one that runs to a terminator.
constexpr uint8_t kDbase4MemoMark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr uint8_t kDbase4Filler = 0x1F;
// dBASE III memos end at 0x1A; a text longer than this without one is damage.
constexpr uint64_t kMaxUnterminatedMemo = 16u * 1024 * 1024;

} // namespace

// fd_ is still -1 or negative when opening failed, so an object dropped on an early return closes
// only what it really opened.
MemoFile::~MemoFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool MemoFile::preadFull(uint64_t offset, void *buffer, size_t length) const {
    return xbase::preadFull(fd_, offset, buffer, length);
}

bool MemoFile::pwriteFull(uint64_t offset, const void *buffer, size_t length) {
    return xbase::pwriteFull(fd_, offset, buffer, length);
}

// A failed fstat gives 0, which readHeader() and read() treat as a file too short to hold
// anything.
uint64_t MemoFile::fileSize() const {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return 0;
    return uint64_t(st.st_size);
}

// Sets blockSize_ and nextFree_ from the header. The buffer starts zeroed, so a file of 24 to 511
// bytes is accepted and its missing header bytes read as 0. 24 bytes cover the furthest field
// used, the dBASE IV block size at offset 20.
int MemoFile::readHeader() {
    uint8_t h[kMemoHeaderSize] = {};
    uint64_t size = fileSize();
    if (size < 24) return XBASE_ERR_MEMO;
    if (!preadFull(0, h, size < kMemoHeaderSize ? size_t(size) : kMemoHeaderSize)) return XBASE_ERR_READ;
    switch (kind_) {
    case MemoKind::fpt: {
        nextFree_ = getBe32(h);
        uint32_t bs = getBe16(h + 6);
        // A stored size of 0 or 1 both mean single-byte blocks, which makes block numbers plain
        // byte offsets and keeps the divisions in write() valid.
        blockSize_ = bs <= 1 ? 1 : bs;
        break;
    }
    case MemoKind::dbase3:
        nextFree_ = getLe32(h);
        blockSize_ = kDbtBlockSize;
        break;
    case MemoKind::dbase4: {
        nextFree_ = getLe32(h);
        uint32_t bs = getLe16(h + 20);
        // A dBASE IV header without a block size falls back to 512.
        blockSize_ = bs == 0 ? kDbtBlockSize : bs;
        break;
    }
    case MemoKind::none:
        return XBASE_ERR_MEMO;
    }
    if (blockSize_ == 0) return XBASE_ERR_MEMO;
    // A next-free pointer inside the header or far beyond the file is
    // repaired on the next write by looking at the real size.
    return 0;
}

std::unique_ptr<MemoFile> MemoFile::open(const std::string &path, MemoKind kind, bool readOnly, int *status) {
    std::unique_ptr<MemoFile> memo(new MemoFile());
    memo->kind_ = kind;
    memo->path_ = path;
    memo->readOnly_ = readOnly;
    memo->fd_ = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    // A file that can't be opened for writing is tried again read-only even though the caller
    // asked for more. readOnly_ records that, so readOnly() tells the caller and write() refuses.
    if (memo->fd_ < 0 && !readOnly) {
        memo->readOnly_ = true;
        memo->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (memo->fd_ < 0) {
        *status = XBASE_ERR_OPEN;
        return nullptr;
    }
    int s = memo->readHeader();
    if (s != 0) {
        *status = s;
        return nullptr;
    }
    *status = 0;
    return memo;
}

std::unique_ptr<MemoFile> MemoFile::create(const std::string &path, MemoKind kind,
                                           const std::string &tableBaseName, int *status) {
    std::unique_ptr<MemoFile> memo(new MemoFile());
    memo->kind_ = kind;
    memo->path_ = path;
    // O_EXCL makes the call fail on an existing file, so a memo file in use is never truncated
    // here. The unlink after a failed header write therefore removes only a file this call made.
    memo->fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (memo->fd_ < 0) {
        *status = XBASE_ERR_CREATE;
        return nullptr;
    }
    uint8_t h[kMemoHeaderSize] = {};
    switch (kind) {
    case MemoKind::fpt:
        memo->blockSize_ = kFptDefaultBlockSize;
        // 512 / 64 = 8: the header takes up blocks 0 to 7 and the first memo goes to block 8.
        memo->nextFree_ = kMemoHeaderSize / kFptDefaultBlockSize;
        putBe32(h, memo->nextFree_);
        putBe16(h + 6, uint16_t(kFptDefaultBlockSize));
        break;
    case MemoKind::dbase3:
        memo->blockSize_ = kDbtBlockSize;
        memo->nextFree_ = 1;
        putLe32(h, 1);
        h[16] = 0x03;
        break;
    case MemoKind::dbase4: {
        memo->blockSize_ = kDbtBlockSize;
        memo->nextFree_ = 1;
        putLe32(h, 1);
        // At most eight bytes of the table name are stored, at offsets 8 to 15. A shorter name is
        // followed by the zeros already in the buffer.
        std::string base = tableBaseName.substr(0, 8);
        std::memcpy(h + 8, base.data(), base.size());
        h[17] = 0x00;
        h[18] = 0x02;
        h[19] = 0x01;
        putLe16(h + 20, uint16_t(kDbtBlockSize));
        break;
    }
    case MemoKind::none:
        *status = XBASE_ERR_MEMO;
        return nullptr;
    }
    if (!memo->pwriteFull(0, h, sizeof h)) {
        *status = XBASE_ERR_WRITE;
        ::unlink(path.c_str());
        return nullptr;
    }
    *status = 0;
    return memo;
}

// Block 0 succeeds with an empty text. The product is taken in 64 bits, since a 32-bit block
// number times the block size can pass 4 GB.
int MemoFile::read(uint32_t block, std::string *text) {
    text->clear();
    if (block == 0) return 0;
    uint64_t offset = uint64_t(block) * blockSize_;
    // With 64-byte blocks, numbers 1 to 7 point into the header and are refused; block 8 gives
    // offset 512 and passes.
    if (offset < kMemoHeaderSize && kind_ == MemoKind::fpt) return XBASE_ERR_MEMO;
    if (offset < blockSize_ && kind_ != MemoKind::fpt) return XBASE_ERR_MEMO;
    if (offset >= fileSize()) return XBASE_ERR_MEMO;
    switch (kind_) {
    case MemoKind::fpt:
        return readFpt(offset, text);
    case MemoKind::dbase3:
        return readDbase3(offset, text);
    case MemoKind::dbase4:
        return readDbase4(offset, text);
    case MemoKind::none:
        break;
    }
    return XBASE_ERR_MEMO;
}

int MemoFile::readFpt(uint64_t offset, std::string *text) {
    uint8_t head[8];
    uint64_t size = fileSize();
    // The eight-byte head is the type, then the text length, both big-endian. The type isn't
    // looked at, so memos of other types come back as raw bytes too.
    if (offset + 8 > size || !preadFull(offset, head, 8)) return XBASE_ERR_MEMO;
    uint32_t length = getBe32(head + 4);
    // Checked before the resize, so a damaged length can't cause a huge allocation. The
    // subtraction can't wrap because the head was just shown to fit. With a 640-byte file and
    // offset 512, at most 120 bytes are accepted.
    if (uint64_t(length) > size - offset - 8) return XBASE_ERR_MEMO;
    text->resize(length);
    if (length > 0 && !preadFull(offset + 8, text->data(), length)) {
        text->clear();
        return XBASE_ERR_READ;
    }
    return 0;
}

// Has no length to go by: scans chunk by chunk for the first 0x1A, which isn't part of the text.
// readDbase4() also comes here for memos without its mark.
int MemoFile::readDbase3(uint64_t offset, std::string *text) {
    uint64_t size = fileSize();
    std::vector<uint8_t> chunk(kDbtBlockSize);
    while (offset < size) {
        size_t n = size - offset < chunk.size() ? size_t(size - offset) : chunk.size();
        if (!preadFull(offset, chunk.data(), n)) return XBASE_ERR_READ;
        for (size_t i = 0; i < n; ++i) {
            if (chunk[i] == 0x1A) {
                text->append(reinterpret_cast<const char *>(chunk.data()), i);
                return 0;
            }
        }
        text->append(reinterpret_cast<const char *>(chunk.data()), n);
        // Tested only after a chunk without a terminator, so a damaged file can't pull its whole
        // remainder into memory.
        if (text->size() > kMaxUnterminatedMemo) {
            text->clear();
            return XBASE_ERR_MEMO;
        }
        offset += n;
    }
    return 0; // the end of the file ends the memo
}

int MemoFile::readDbase4(uint64_t offset, std::string *text) {
    uint8_t head[8];
    uint64_t size = fileSize();
    if (offset + 8 > size || !preadFull(offset, head, 8)) return XBASE_ERR_MEMO;
    if (std::memcmp(head, kDbase4MemoMark, 4) != 0) return readDbase3(offset, text);
    uint32_t length = getLe32(head + 4);
    // The stored length includes the eight-byte head: a text of 100 bytes is stored as 108.
    // Anything below 8 would wrap in the subtraction, so it is refused first.
    if (length < 8 || uint64_t(length) - 8 > size - offset - 8) return XBASE_ERR_MEMO;
    text->resize(length - 8);
    if (length > 8 && !preadFull(offset + 8, text->data(), length - 8)) {
        text->clear();
        return XBASE_ERR_READ;
    }
    return 0;
}

int MemoFile::write(std::string_view data, uint32_t *block) {
    if (readOnly_) return XBASE_ERR_READ_ONLY;
    // Keeps the text size plus the eight-byte head within the 32-bit length field.
    if (data.size() > 0x7FFFFFF0u) return XBASE_ERR_MEMO;
    // Never write inside the header or over what the file already holds.
    uint64_t size = fileSize();
    // Rounded up, so a file ending in the middle of a block isn't written into: 700 bytes with
    // 64-byte blocks gives 11, or offset 704.
    uint64_t firstFree = (size + blockSize_ - 1) / blockSize_;
    uint64_t headerBlocks = (kMemoHeaderSize + blockSize_ - 1) / blockSize_;
    // The header's pointer is only a lower bound; the two tests below raise it when it is stale or
    // damaged.
    uint64_t start = nextFree_;
    if (start < headerBlocks) start = headerBlocks;
    if (start < firstFree) start = firstFree;

    std::vector<uint8_t> bytes;
    switch (kind_) {
    case MemoKind::fpt:
        bytes.resize(8);
        putBe32(bytes.data(), kFptTextType);
        putBe32(bytes.data() + 4, uint32_t(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        break;
    case MemoKind::dbase3:
        bytes.assign(data.begin(), data.end());
        bytes.push_back(0x1A);
        bytes.push_back(0x1A);
        break;
    case MemoKind::dbase4:
        bytes.assign(kDbase4MemoMark, kDbase4MemoMark + 4);
        bytes.resize(8);
        putLe32(bytes.data() + 4, uint32_t(data.size() + 8));
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Filler after the text, at least 8 bytes of it: readers that take the
        // length as the text's own stop at the first filler byte.
        bytes.insert(bytes.end(), 8, kDbase4Filler);
        break;
    case MemoKind::none:
        return XBASE_ERR_MEMO;
    }
    // A 100-byte text in a new .fpt makes 108 bytes, so 2 blocks of 64: 128 bytes go to offset 512
    // and nextFree_ becomes 10.
    uint64_t blocks = (bytes.size() + blockSize_ - 1) / blockSize_;
    // Block numbers are 32 bits wide in the header and in *block, so the end must fit before the
    // casts below.
    if (start + blocks > 0xFFFFFFFFu) return XBASE_ERR_MEMO;
    // Padding to whole blocks keeps the file's end on a block boundary for the next memo.
    bytes.resize(size_t(blocks * blockSize_), kind_ == MemoKind::dbase4 ? kDbase4Filler : 0);
    if (!pwriteFull(start * blockSize_, bytes.data(), bytes.size())) return XBASE_ERR_WRITE;
    nextFree_ = uint32_t(start + blocks);
    uint8_t next[4];
    if (kind_ == MemoKind::fpt)
        putBe32(next, nextFree_);
    else
        putLe32(next, nextFree_);
    // Only the first four bytes change, in the byte order readHeader() expects for this kind.
    // *block is set after this succeeds, so a caller never gets a number from a failed write.
    if (!pwriteFull(0, next, 4)) return XBASE_ERR_WRITE;
    *block = uint32_t(start);
    return 0;
}

} // namespace xbase
