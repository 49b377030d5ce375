// Reading and writing .dbf files: header parsing with range checks, record
// I/O through a read window and an append tail, header updates.
#include "table/dbf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "util/byte_order.h"
#include "util/full_io.h"
#include "xbase/xbase.h"

namespace xbase {
namespace {

// Turns record numbers into byte offsets in one open table file, using the header and record
// lengths that open or create sets first. Reads go through a window of neighbouring records;
// overwriting a record already in the file goes straight to disk and is copied into the window,
// leaving the header for flush. An append is a sequence: recordPastCount may look at leftovers,
// writeRecordPastCount puts the record beyond the count, and countRecordPastCount makes it part of
// the table or undoes it. recordCount_ and durableCount_ tie these paths together, so they change
// only once the matching write is settled.
constexpr size_t kCacheBytes = 64 * 1024;

bool validFieldName(const std::string &name) {
    // Ten characters leave the last byte of the 11-byte name in the descriptor as its closing NUL.
    if (name.empty() || name.size() > 10) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The local date, worked out again only when the clock has moved on a
// second since the last call (every append writes it).
void todayYmd(int *year, int *month, int *day) {
    // Kept per thread, so threads do not share the broken-down date. The starting -1 differs from
    // a normal clock reading, which makes the first call fill it in.
    static thread_local time_t seen = -1;
    static thread_local struct tm parts;
    time_t now = ::time(nullptr);
    if (now != seen) {
        ::localtime_r(&now, &parts);
        seen = now;
    }
    *year = parts.tm_year + 1900;
    *month = parts.tm_mon + 1;
    *day = parts.tm_mday;
}

} // namespace

DbfFile::~DbfFile() { close(); }

// Works on a closed object too, since open, create and the destructor all call it. The flush must
// come while the descriptor is still valid; its result is not passed on, so a caller who needs it
// calls flush beforehand.
void DbfFile::close() {
    if (fd_ >= 0) {
        if (!readOnly_) flush();
        ::close(fd_);
    }
    fd_ = -1;
    tail_.clear();
    cacheCount_ = 0;
    endKnown_ = false;
}

bool DbfFile::preadFull(uint64_t offset, void *buffer, size_t length) {
    return xbase::preadFull(fd_, offset, buffer, length);
}

bool DbfFile::pwriteFull(uint64_t offset, const void *buffer, size_t length) {
    // Counted before the attempt, because a write that fails may still have changed part of the
    // file.
    ++writes_;
    return xbase::pwriteFull(fd_, offset, buffer, length);
}

// Reads the fixed 32 bytes first, as only they tell how long the whole header is, then reads again
// from byte 0 so that positions in the buffer equal positions in the file.
int DbfFile::readHeaderBytes(std::vector<uint8_t> *head, uint64_t fileSize) {
    if (fileSize < kDbfHeaderSize) return XBASE_ERR_DATA;
    uint8_t first[kDbfHeaderSize];
    if (!preadFull(0, first, sizeof first)) return XBASE_ERR_READ;
    uint32_t headerLength = getLe16(first + offsetof(DbfHeader, headerLength));
    // The least accepted is 33 bytes, the fixed part and one byte for the terminator. Refusing a
    // header longer than the file also keeps the subtraction in parseHeader from wrapping below
    // zero.
    if (headerLength < kDbfHeaderSize + 1 || headerLength > fileSize) return XBASE_ERR_DATA;
    head->resize(headerLength);
    if (!preadFull(0, head->data(), headerLength)) return XBASE_ERR_READ;
    return 0;
}

int DbfFile::parseHeader(const std::vector<uint8_t> &head, uint64_t fileSize) {
    const uint8_t *h = head.data();
    version_ = h[offsetof(DbfHeader, version)];
    if (!isKnownVersion(version_)) return XBASE_ERR_DATA;
    tableFlags_ = h[offsetof(DbfHeader, tableFlags)];
    headerLength_ = getLe16(h + offsetof(DbfHeader, headerLength));
    recordLength_ = getLe16(h + offsetof(DbfHeader, recordLength));
    // A record needs its deletion flag and at least one byte of data. This also rules out a
    // division by zero further down.
    if (recordLength_ < 2) return XBASE_ERR_DATA;
    uint32_t stated = getLe32(h + offsetof(DbfHeader, recordCount));

    fields_.clear();
    // Byte 0 is the deletion flag. Fields of 10 and 5 bytes get offsets 1 and 11 and leave this at
    // 16, so a stated record length of 16 passes and 15 is refused.
    uint32_t offset = 1;
    int nullBits = 0;
    // Ends at the terminator or when no whole descriptor is left, so a header without a terminator
    // is still accepted and bytes after the terminator are not taken for fields.
    for (size_t pos = kDbfHeaderSize; pos + kDbfFieldSize <= head.size(); pos += kDbfFieldSize) {
        if (h[pos] == kFieldTerminator) break;
        if (fields_.size() >= size_t(kMaxFields)) return XBASE_ERR_DATA;
        DbfFieldDescriptor d;
        std::memcpy(&d, h + pos, sizeof d);
        FieldDef f;
        // The name may fill all 11 bytes without a NUL, so the scan is bounded by the array.
        size_t nameLength = 0;
        while (nameLength < sizeof d.name && d.name[nameLength] != '\0') ++nameLength;
        f.name.assign(d.name, nameLength);
        f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(d.type)));
        f.length = d.length;
        f.decimals = d.decimals;
        f.flags = isVfpVersion(version_) ? d.flags : 0;
        // The decimals byte is the high byte of the length here: length 44 with decimals 1 gives
        // 44 + 256 = 300.
        if (f.type == 'C' && f.decimals != 0) { // FoxPro: long character fields
            f.length += uint32_t(f.decimals) * 256;
            f.decimals = 0;
        }
        if (f.length == 0 || f.name.empty()) return XBASE_ERR_DATA;
        f.offset = offset;
        offset += f.length;
        // Checked after each field, which keeps the sum within 16 bits before the next addition,
        // so it cannot wrap.
        if (offset > recordLength_) return XBASE_ERR_DATA;
        if (f.flags & kFieldFlagNullable) f.nullBit = nullBits++;
        fields_.push_back(f);
    }
    if (fields_.empty()) return XBASE_ERR_DATA;
    // Variable-length fields take a bit before their null bit; recount so
    // the bit numbers follow the published order.
    if (isVfpVersion(version_)) {
        // A nullable V field followed by a nullable C field gives V the bits 0 (length) and 1
        // (null) and C the bit 2. A V field that is not nullable still uses up one bit.
        nullBits = 0;
        for (FieldDef &f : fields_) {
            if (f.type == 'V' || f.type == 'Q') ++nullBits;
            f.nullBit = (f.flags & kFieldFlagNullable) ? nullBits++ : -1;
        }
    }
    memoKind_ = memoKindFor(version_);

    // Counts whole records only: a 150-byte file with a 97-byte header and 20-byte records holds
    // 53 / 20 = 2, so a stated 3 becomes 2. A stated count below that is kept, and the bytes after
    // it stay uncounted.
    uint64_t whole = (fileSize - headerLength_) / recordLength_;
    recordCount_ = static_cast<uint32_t>(std::min<uint64_t>(stated, whole));
    durableCount_ = recordCount_;
    return 0;
}

int DbfFile::open(const std::string &path, bool readOnly) {
    close();
    path_ = path;
    readOnly_ = readOnly;
    fd_ = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    // Without permission to write, or on a read-only file system, the table still opens for
    // reading; readOnly() then reports true although the caller asked for write access.
    if (fd_ < 0 && !readOnly && (errno == EACCES || errno == EROFS)) {
        readOnly_ = true;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd_ < 0) return XBASE_ERR_OPEN;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return XBASE_ERR_OPEN;
    }
    std::vector<uint8_t> head;
    int status = readHeaderBytes(&head, uint64_t(st.st_size));
    if (status == 0) status = parseHeader(head, uint64_t(st.st_size));
    // Closed directly and not through close(), which could flush and so write to a file whose
    // header was just refused.
    if (status != 0) {
        ::close(fd_);
        fd_ = -1;
        return status;
    }
    return 0;
}

// Checks the specs and builds the complete header in memory before touching the file system, so a
// bad spec leaves no file behind and no half-set layout in the object.
int DbfFile::create(const std::string &path, const std::vector<FieldSpec> &specs, TableFlavour flavour,
                    bool productionIndex) {
    close();
    if (specs.empty() || specs.size() > size_t(kMaxFields)) return XBASE_ERR_FIELD;
    std::vector<FieldDef> defs;
    uint32_t offset = 1;
    bool memo = false;
    for (const FieldSpec &s : specs) {
        FieldDef f;
        f.name = s.name;
        // Upper-casing comes before the checks, so names that differ only in case count as
        // duplicates.
        for (char &c : f.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!validFieldName(f.name)) return XBASE_ERR_FIELD;
        for (const FieldDef &other : defs)
            if (other.name == f.name) return XBASE_ERR_FIELD;
        f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(s.type)));
        switch (f.type) {
        case 'C':
            // The descriptor has one byte for the length. parseHeader understands longer character
            // fields, but none are created here.
            if (s.width < 1 || s.width > 254) return XBASE_ERR_FIELD;
            f.length = uint32_t(s.width);
            break;
        case 'N':
        case 'F':
            if (s.width < 1 || s.width > 20 || s.decimals < 0) return XBASE_ERR_FIELD;
            // Decimals need room for the point and one digit before it: width 5 allows 3 decimals,
            // as in 9.999, but not 4.
            if (s.decimals > 0 && s.decimals > s.width - 2) return XBASE_ERR_FIELD;
            f.length = uint32_t(s.width);
            f.decimals = uint8_t(s.decimals);
            break;
        case 'D':
            f.length = 8;
            break;
        case 'L':
            f.length = 1;
            break;
        case 'M':
            f.length = 10;
            memo = true;
            break;
        default:
            return XBASE_ERR_FIELD;
        }
        f.offset = offset;
        offset += f.length;
        // The header stores the record length in 16 bits.
        if (offset > 65535) return XBASE_ERR_FIELD;
        defs.push_back(f);
    }

    uint8_t version = kVersionPlain;
    if (memo) version = flavour == TableFlavour::foxpro ? kVersionFoxProMemo : kVersionDbase4Memo;
    uint32_t headerLength = uint32_t(kDbfHeaderSize + kDbfFieldSize * defs.size() + 1);
    // The extra byte is the end marker, placed where record 1 will start. With two fields the
    // header is 32 + 64 + 1 = 97 bytes: the terminator is byte 96 and the marker byte 97.
    std::vector<uint8_t> bytes(headerLength + 1, 0);
    DbfHeader header{};
    header.version = version;
    int year, month, day;
    todayYmd(&year, &month, &day);
    header.updateYear = uint8_t(year - 1900);
    header.updateMonth = uint8_t(month);
    header.updateDay = uint8_t(day);
    putLe16(header.headerLength, uint16_t(headerLength));
    putLe16(header.recordLength, uint16_t(offset));
    header.tableFlags = productionIndex ? kFlagProductionIndex : 0;
    std::memcpy(bytes.data(), &header, sizeof header);
    for (size_t i = 0; i < defs.size(); ++i) {
        DbfFieldDescriptor d{};
        std::memcpy(d.name, defs[i].name.data(), defs[i].name.size());
        d.type = defs[i].type;
        // Written for FoxPro only; parseHeader does not read it back but adds up the lengths
        // itself.
        if (flavour == TableFlavour::foxpro) putLe32(d.displacement, defs[i].offset);
        d.length = uint8_t(defs[i].length);
        d.decimals = defs[i].decimals;
        std::memcpy(bytes.data() + kDbfHeaderSize + kDbfFieldSize * i, &d, sizeof d);
    }
    bytes[headerLength - 1] = kFieldTerminator;
    bytes[headerLength] = kEofMarker;

    // O_EXCL makes the existence check and the creation one step, so the unlink after a failed
    // write can only hit a file created here.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) return XBASE_ERR_CREATE;
    path_ = path;
    readOnly_ = false;
    if (!pwriteFull(0, bytes.data(), bytes.size())) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(path.c_str());
        return XBASE_ERR_WRITE;
    }
    version_ = version;
    tableFlags_ = header.tableFlags;
    memoKind_ = memoKindFor(version);
    headerLength_ = headerLength;
    recordLength_ = offset;
    recordCount_ = durableCount_ = 0;
    fields_ = defs;
    headerDirty_ = false;
    // The marker was just written directly after the header, so the first append can skip reading
    // what lies past the count.
    endKnown_ = true;
    return 0;
}

// Type B is a memo reference only outside Visual FoxPro, where the same letter stands for a number
// stored in the record.
bool DbfFile::hasMemoFields() const {
    for (const FieldDef &f : fields_)
        if (f.type == 'M' || f.type == 'G' || f.type == 'P' || (f.type == 'B' && !isVfp())) return true;
    return false;
}

int DbfFile::setProductionIndexFlag(bool on) {
    uint8_t flags = on ? (tableFlags_ | kFlagProductionIndex) : (tableFlags_ & ~kFlagProductionIndex);
    // Comes before the read-only test, so asking for the state the table already has succeeds on a
    // read-only table. A real change stays in memory until flush.
    if (flags == tableFlags_) return 0;
    if (readOnly_) return XBASE_ERR_READ_ONLY;
    tableFlags_ = flags;
    headerDirty_ = true;
    return 0;
}

int DbfFile::fieldIndex(const std::string &name) const {
    std::string wanted = name;
    while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
    if (wanted.size() > 10) wanted.resize(10); // names are kept to 10 characters
    // parseHeader does not refuse duplicate names, so the first match wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (::strcasecmp(fields_[i].name.c_str(), wanted.c_str()) == 0) return int(i);
    return -1;
}

// The pointer leads into fields_ and is valid only until the table is opened or created anew.
const FieldDef *DbfFile::nullFlagsField() const {
    for (const FieldDef &f : fields_)
        if (f.type == '0') return &f;
    return nullptr;
}

int DbfFile::fillCache(uint32_t recno) {
    // A walk in record order reads a window of records ahead (or behind); a
    // jump to another place (a seek) reads only the record asked for.
    bool walking = lastRead_ != 0 && (recno == lastRead_ + 1 || recno + 1 == lastRead_);
    // With 100-byte records a window is 65536 / 100 = 655 records.
    uint32_t perWindow = walking ? std::max<uint32_t>(1, uint32_t(kCacheBytes / recordLength_)) : 1;
    uint32_t first = recno;
    // Walking backwards: keep the window ending at the record asked for.
    if (walking && recno + 1 == lastRead_) first = recno >= perWindow ? recno - perWindow + 1 : 1;
    // Walking back to record 1000 with 655 per window gives 346 to 1000; near the start, record 10
    // gives 1 to 655. The upper end stops at the records the file holds, and as readRecord passes
    // no number beyond them, the count is at least 1.
    uint32_t last = std::min<uint32_t>(durableCount_, first + perWindow - 1);
    uint32_t count = last - first + 1;
    cache_.resize(size_t(count) * recordLength_);
    if (!preadFull(recordOffset(first), cache_.data(), cache_.size())) {
        // The buffer has already been resized and perhaps partly overwritten, so the old window
        // cannot be used any more.
        cacheCount_ = 0;
        return XBASE_ERR_READ;
    }
    cacheFirst_ = first;
    cacheCount_ = count;
    return 0;
}

int DbfFile::readRecord(uint32_t recno, uint8_t *out) {
    if (fd_ < 0) return XBASE_ERR_ARGUMENT;
    if (recno < 1 || recno > recordCount_) return XBASE_ERR_RECORD;
    // Tail records continue the file's numbering: with 100 records in the file, record 102 is at
    // index 1 of the tail.
    if (recno > durableCount_) {
        std::memcpy(out, tail_.data() + size_t(recno - durableCount_ - 1) * recordLength_, recordLength_);
        return 0;
    }
    // A hit does not look at the file again, so once another process may have written, the caller
    // has to use dropCache to see its changes.
    if (cacheCount_ == 0 || recno < cacheFirst_ || recno >= cacheFirst_ + cacheCount_) {
        int status = fillCache(recno);
        if (status != 0) return status;
    }
    std::memcpy(out, cache_.data() + size_t(recno - cacheFirst_) * recordLength_, recordLength_);
    lastRead_ = recno;
    return 0;
}

int DbfFile::writeRecord(uint32_t recno, const uint8_t *record) {
    if (fd_ < 0) return XBASE_ERR_ARGUMENT;
    if (readOnly_) return XBASE_ERR_READ_ONLY;
    if (recno < 1 || recno > recordCount_) return XBASE_ERR_RECORD;
    // An overwrite changes the header's date as well, which waits for flush; until then
    // refreshHeader leaves the counts alone.
    headerDirty_ = true;
    if (recno > durableCount_) {
        std::memcpy(tail_.data() + size_t(recno - durableCount_ - 1) * recordLength_, record, recordLength_);
        return 0;
    }
    if (!pwriteFull(recordOffset(recno), record, recordLength_)) return XBASE_ERR_WRITE;
    // The window follows only after the disk write succeeded, so later reads see neither the old
    // bytes nor bytes the file did not take.
    if (cacheCount_ > 0 && recno >= cacheFirst_ && recno < cacheFirst_ + cacheCount_)
        std::memcpy(cache_.data() + size_t(recno - cacheFirst_) * recordLength_, record, recordLength_);
    return 0;
}

int DbfFile::writeRecordPastCount(const uint8_t *record) {
    if (fd_ < 0) return XBASE_ERR_ARGUMENT;
    if (readOnly_) return XBASE_ERR_READ_ONLY;
    // One more than this limit allows would make recordCount_ + 2 below wrap to 0.
    if (recordCount_ == UINT32_MAX - 1) return XBASE_ERR_RECORD;
    // Where the end marker will go: with a 97-byte header, 20-byte records and a count of 3, the
    // new record starts at 157 and the marker is at 177.
    uint64_t end = recordOffset(recordCount_ + 2);
    if (end > uint64_t(INT64_MAX) / 2) return XBASE_ERR_RECORD;
    // Emptying the tail first makes both counts equal, so the place after recordCount_ is also the
    // place after the last record on disk.
    int status = flushTail();
    if (status != 0) return status;
    if (!pastCountRead_) {
        status = readPastCount();
        if (status != 0) return status;
    }
    // The saved bytes serve one append; the next must read afresh.
    pastCountRead_ = false;
    uint64_t from = recordOffset(recordCount_ + 1);
    // Set before the write, because undoRecordPastCount does nothing without it and a partial
    // write has to be taken back too.
    appendPending_ = true;
    std::vector<uint8_t> &bytes = appendBuffer_;
    bytes.assign(record, record + recordLength_);
    bytes.push_back(kEofMarker);
    if (!pwriteFull(from, bytes.data(), bytes.size())) {
        undoRecordPastCount();
        return XBASE_ERR_WRITE;
    }
    // Nothing was past what the read saw: the file now ends at this marker.
    appendEndsFile_ = pastCountEndsFile_;
    return 0;
}

int DbfFile::countRecordPastCount(uint32_t *recno) {
    if (!appendPending_) return XBASE_ERR_ARGUMENT;
    // Raised before the header write, since writeDateAndCount stores durableCount_.
    ++recordCount_;
    ++durableCount_;
    if (writeDateAndCount() != 0) {
        --recordCount_;
        --durableCount_;
        // Must follow the two decrements: the undo finds the place to cut from recordCount_ + 1
        // and would otherwise leave the new record in the file.
        undoRecordPastCount();
        return XBASE_ERR_WRITE;
    }
    appendPending_ = false;
    cacheCount_ = 0;
    endKnown_ = appendEndsFile_;
    *recno = recordCount_;
    return 0;
}

// Cuts the file after the last counted record and writes back what readPastCount saved. Without a
// pending append it does nothing, so a second call has no effect.
void DbfFile::undoRecordPastCount() {
    if (!appendPending_) return;
    appendPending_ = false;
    endKnown_ = false;
    uint64_t from = recordOffset(recordCount_ + 1);
    // Shrinking never meets the size limit; putting back no more than was
    // there never needs more room than the file had.
    if (::ftruncate(fd_, off_t(from)) == 0 && !pastCount_.empty())
        pwriteFull(from, pastCount_.data(), pastCount_.size());
    cacheCount_ = 0;
}

int DbfFile::readPastCount() {
    if (fd_ < 0) return XBASE_ERR_ARGUMENT;
    if (endKnown_) { // this process's last append left the end marker last
        pastCount_.assign(1, kEofMarker);
        pastCountEndsFile_ = true;
        pastCountRead_ = true;
        return 0;
    }
    // What is past the count now: an end marker, or what an append cut short
    // left there (a record is the most that can matter). The read stops at
    // the end of the file: a regular file reads short only there.
    uint64_t from = recordOffset(recordCount_ + 1);
    // One byte more than a record, exactly what writeRecordPastCount will overwrite with the
    // record and its marker.
    pastCount_.resize(size_t(recordLength_) + 1);
    ssize_t n;
    do {
        n = ::pread(fd_, pastCount_.data(), pastCount_.size(), off_t(from));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return XBASE_ERR_READ;
    // With 20-byte records 21 bytes are asked for: getting 1, a lone end marker, shows that the
    // file ends there, while getting all 21 leaves open whether more follows.
    pastCountEndsFile_ = size_t(n) < pastCount_.size();
    pastCount_.resize(size_t(n));
    pastCountRead_ = true;
    return 0;
}

bool DbfFile::recordPastCount(uint8_t *out) {
    // A failed read gives false just as a missing record does. A lone end marker is too short to
    // count as a record.
    if (readPastCount() != 0 || pastCount_.size() < recordLength_) return false;
    std::memcpy(out, pastCount_.data(), recordLength_);
    return true;
}

// Header bytes 1..7: the last-update date and the record count.
int DbfFile::writeDateAndCount() {
    // One small write carries date and count together and leaves the rest of the header untouched,
    // so unlike writeHeader it need not read first.
    uint8_t raw[7];
    int year, month, day;
    todayYmd(&year, &month, &day);
    raw[0] = uint8_t(year - 1900);
    raw[1] = uint8_t(month);
    raw[2] = uint8_t(day);
    putLe32(raw + 3, durableCount_);
    // The buffer positions above are fixed by hand: raw[0] lands on byte 1 of the file and raw + 3
    // on byte 4.
    static_assert(offsetof(DbfHeader, updateYear) == 1 && offsetof(DbfHeader, recordCount) == 4);
    return pwriteFull(1, raw, sizeof raw) ? 0 : XBASE_ERR_WRITE;
}

int DbfFile::flushTail() {
    if (tail_.empty()) return 0;
    endKnown_ = false;
    // The marker joins the tail only so that one write covers both. It is removed before the
    // result is checked, so after a failure the tail again holds whole records only.
    tail_.push_back(kEofMarker);
    bool ok = pwriteFull(recordOffset(durableCount_ + 1), tail_.data(), tail_.size());
    tail_.pop_back();
    if (!ok) return XBASE_ERR_WRITE;
    durableCount_ = recordCount_;
    tail_.clear();
    return 0;
}

int DbfFile::writeHeader(bool withCount) {
    uint8_t raw[kDbfHeaderSize];
    // Starts from the bytes on disk, so parts this class does not manage, such as the code page,
    // survive the rewrite.
    if (!preadFull(0, raw, sizeof raw)) return XBASE_ERR_READ;
    int year, month, day;
    todayYmd(&year, &month, &day);
    raw[offsetof(DbfHeader, updateYear)] = uint8_t(year - 1900);
    raw[offsetof(DbfHeader, updateMonth)] = uint8_t(month);
    raw[offsetof(DbfHeader, updateDay)] = uint8_t(day);
    // The count as the file has it stays unless this write changed it:
    // another process may have appended since this one read the header.
    if (withCount) putLe32(raw + offsetof(DbfHeader, recordCount), durableCount_);
    raw[offsetof(DbfHeader, tableFlags)] = tableFlags_;
    if (!pwriteFull(0, raw, sizeof raw)) return XBASE_ERR_WRITE;
    return 0;
}

int DbfFile::flush() {
    if (fd_ < 0 || readOnly_) return 0;
    if (!headerDirty_ && tail_.empty()) return 0;
    // Noted now because flushTail empties the tail, and the header needs the new count only if
    // records were added.
    const bool appended = !tail_.empty();
    int status = flushTail(); // records first: the count never runs ahead of them
    if (status != 0) return status;
    status = writeHeader(appended);
    if (status != 0) return status;
    headerDirty_ = false;
    return 0;
}

int DbfFile::refreshHeader() {
    if (fd_ < 0) return XBASE_ERR_ARGUMENT;
    endKnown_ = false; // another process may have appended, or left a record past the count
    // Reading now would replace the counts by which tail records are placed and drop a flag change
    // not yet written.
    if (hasPendingWrites()) return 0;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return XBASE_ERR_READ;
    uint8_t raw[kDbfHeaderSize];
    // Only count and flags are taken over; the field layout and both lengths are assumed unchanged
    // since the table was opened. The size test also protects the subtraction below.
    if (uint64_t(st.st_size) < headerLength_ || !preadFull(0, raw, sizeof raw)) return XBASE_ERR_READ;
    uint32_t stated = getLe32(raw + offsetof(DbfHeader, recordCount));
    uint64_t whole = (uint64_t(st.st_size) - headerLength_) / recordLength_;
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(stated, whole));
    // Records overwritten elsewhere without a change in the count do not empty the window;
    // dropCache is for that case.
    if (count != recordCount_) cacheCount_ = 0;
    recordCount_ = durableCount_ = count;
    tableFlags_ = raw[offsetof(DbfHeader, tableFlags)];
    return 0;
}

int DbfFile::removeRecords(uint32_t first, uint32_t last) {
    if (fd_ < 0) return XBASE_ERR_ARGUMENT;
    if (readOnly_) return XBASE_ERR_READ_ONLY;
    int status = flushTail();
    if (status != 0) return status;
    // A range that is empty or starts beyond the table is not an error and removes nothing; an end
    // beyond the table is cut back to the last record.
    if (first < 1 || first > last || first > recordCount_) return 0;
    last = std::min(last, recordCount_);
    uint32_t removed = last - first + 1;
    endKnown_ = false;
    // Move the records after `last` down, one window at a time.
    std::vector<uint8_t> chunk;
    uint32_t perChunk = std::max<uint32_t>(1, uint32_t(kCacheBytes / recordLength_));
    // Removing 3 to 5 out of 10 moves record 6 to 3 and record 10 to 7, so later records get new
    // numbers. The copy has to run upwards: targets lie below their sources, and going down would
    // overwrite records not yet moved.
    for (uint32_t from = last + 1; from <= recordCount_; from += perChunk) {
        uint32_t n = std::min(perChunk, recordCount_ - from + 1);
        chunk.resize(size_t(n) * recordLength_);
        if (!preadFull(recordOffset(from), chunk.data(), chunk.size())) return XBASE_ERR_READ;
        if (!pwriteFull(recordOffset(from - removed), chunk.data(), chunk.size())) return XBASE_ERR_WRITE;
    }
    recordCount_ -= removed;
    durableCount_ = recordCount_;
    cacheCount_ = 0;
    headerDirty_ = true;
    // The lower count is written before the file is cut, so in between the file merely has surplus
    // bytes past the count.
    status = writeHeader(true);
    if (status != 0) return status;
    headerDirty_ = false;
    uint64_t end = recordOffset(recordCount_ + 1);
    uint8_t marker = kEofMarker;
    if (!pwriteFull(end, &marker, 1)) return XBASE_ERR_WRITE;
    // Keeps the marker as the last byte and drops the old copies of the moved records behind it.
    if (::ftruncate(fd_, static_cast<off_t>(end + 1)) != 0) return XBASE_ERR_WRITE;
    return 0;
}

} // namespace xbase
