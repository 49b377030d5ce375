// One .dbf table file: its header, its field layout and its records.
//
// Reads are served from a small window cache; appended records collect in
// a tail buffer. flush() writes the tail first and the header (record count,
// date) after it, so a write cut short loses at most the records whose count
// was not yet written, never the table. Opening never writes.
//
// A record count in the header larger than the whole records the file holds
// is read as the number of whole records present.
#ifndef XBASE_TABLE_DBF_FILE_H
#define XBASE_TABLE_DBF_FILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "table/dbf_format.h"

namespace xbase {

struct FieldDef {
    std::string name; // as stored, up to 10 characters
    char type = 'C';
    uint32_t offset = 0; // in the record; the deletion flag is byte 0
    uint32_t length = 0;
    uint8_t decimals = 0;
    uint8_t flags = 0; // Visual FoxPro field flags
    int nullBit = -1;  // bit in _NullFlags when nullable, else -1
};

// A field of a table to create.
struct FieldSpec {
    std::string name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

enum class TableFlavour { foxpro, dbase4 };

class DbfFile {
public:
    DbfFile() = default;
    ~DbfFile();
    DbfFile(const DbfFile &) = delete;
    DbfFile &operator=(const DbfFile &) = delete;

    // Opens an existing table. Returns 0 or a negative XBASE_ERR_* code.
    int open(const std::string &path, bool readOnly);
    // Creates a new table (fails when the file exists) and leaves it open.
    int create(const std::string &path, const std::vector<FieldSpec> &fields, TableFlavour flavour,
               bool productionIndex);
    void close();

    const std::string &path() const { return path_; }
    int fd() const { return fd_; }
    bool readOnly() const { return readOnly_; }
    uint8_t version() const { return version_; }
    bool isVfp() const { return isVfpVersion(version_); }
    MemoKind memoKind() const { return memoKind_; }
    bool hasMemoFields() const;
    bool productionIndexFlag() const { return (tableFlags_ & kFlagProductionIndex) != 0; }
    int setProductionIndexFlag(bool on);

    uint32_t recordCount() const { return recordCount_; }
    uint32_t headerLength() const { return headerLength_; }
    uint32_t recordLength() const { return recordLength_; }
    const std::vector<FieldDef> &fields() const { return fields_; }
    int fieldIndex(const std::string &name) const; // any case; -1 when absent
    const FieldDef *nullFlagsField() const;

    // Copies record `recno` (1..recordCount) into `out` (recordLength bytes).
    int readRecord(uint32_t recno, uint8_t *out);
    // Overwrites record `recno` (1..recordCount).
    int writeRecord(uint32_t recno, const uint8_t *record);
    // Appending, in the order that keeps a cut-short append harmless: the
    // record is written past the count (with the end marker after it), the
    // caller writes its index keys, and only then is it counted. Until then
    // the table holds what it held; a failed or undone append puts back the
    // bytes that were past the count, so the file is as it was.
    int writeRecordPastCount(const uint8_t *record);
    // Writes the header's new count (and date); *recno gets the record's number.
    int countRecordPastCount(uint32_t *recno);
    void undoRecordPastCount();
    // A whole record past the count (left by an append cut short): true and
    // its bytes in `out` (recordLength bytes). Call it (under the append
    // lock) just before writeRecordPastCount, which then reads no more.
    bool recordPastCount(uint8_t *out);
    // Removes records first..last (within 1..recordCount) physically.
    int removeRecords(uint32_t first, uint32_t last);

    // Writes the appended tail and then the header, when anything changed.
    int flush();
    // Re-reads the record count from the file (another process may have
    // appended). Does nothing while this process has unwritten changes.
    int refreshHeader();
    bool hasPendingWrites() const { return !tail_.empty() || headerDirty_; }
    // Grows with every write this process makes to the file (tried or done).
    uint64_t writes() const { return writes_; }
    // Drops the read cache (after another process may have written).
    void dropCache() { cacheCount_ = 0; }

private:
    int parseHeader(const std::vector<uint8_t> &head, uint64_t fileSize);
    int readHeaderBytes(std::vector<uint8_t> *head, uint64_t fileSize);
    // Date, count (with withCount) and flags into the header on disk.
    int writeHeader(bool withCount);
    int writeDateAndCount();
    int flushTail();
    int readPastCount();
    bool preadFull(uint64_t offset, void *buffer, size_t length);
    bool pwriteFull(uint64_t offset, const void *buffer, size_t length);
    uint64_t recordOffset(uint32_t recno) const {
        return uint64_t(headerLength_) + uint64_t(recno - 1) * recordLength_;
    }
    int fillCache(uint32_t recno);

    std::string path_;
    int fd_ = -1;
    bool readOnly_ = false;
    uint8_t version_ = 0;
    uint8_t tableFlags_ = 0;
    MemoKind memoKind_ = MemoKind::none;
    uint32_t recordCount_ = 0;  // records, the tail included
    uint32_t durableCount_ = 0; // records the file holds as written
    uint32_t headerLength_ = 0;
    uint32_t recordLength_ = 0;
    std::vector<FieldDef> fields_;
    bool headerDirty_ = false;
    uint64_t writes_ = 0;

    std::vector<uint8_t> tail_;         // records durableCount_+1 .. recordCount_
    std::vector<uint8_t> pastCount_;    // what the file held past the count before an append
    std::vector<uint8_t> appendBuffer_; // a record and the end marker, as an append writes them
    bool appendPending_ = false;        // a record is written past the count, not yet counted
    bool pastCountRead_ = false;        // pastCount_ read for the next append
    bool pastCountEndsFile_ = false;    // the file ended within what pastCount_ read
    bool appendEndsFile_ = false;       // the record past the count ends the file
    // The file holds only the end marker past the count: this process made
    // it so and no other can have written since (the table is exclusive, or
    // the append lock was held throughout; taking it re-reads the header,
    // which forgets this).
    bool endKnown_ = false;

    std::vector<uint8_t> cache_; // records cacheFirst_ .. cacheFirst_+cacheCount_-1
    uint32_t cacheFirst_ = 0;
    uint32_t cacheCount_ = 0;
    uint32_t lastRead_ = 0; // the record read last, to tell walks from jumps
};

} // namespace xbase

#endif
