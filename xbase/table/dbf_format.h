// The .dbf table file layout: the 32-byte file header and the 32-byte field
// descriptors, byte for byte, and the version bytes this engine knows.
//
// All integers are little-endian. The records follow the header: record i
// (from 1) starts at headerLength + (i - 1) * recordLength; its first byte is
// the deletion flag (' ' live, '*' deleted). Visual FoxPro tables (versions
// 0x30..0x32) carry a 263-byte back-link after the descriptors' 0x0D end
// marker, counted in the header length.
#ifndef XBASE_TABLE_DBF_FORMAT_H
#define XBASE_TABLE_DBF_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace xbase {

#pragma pack(push, 1)
struct DbfHeader {
    uint8_t version;         // 0
    uint8_t updateYear;      // 1: year - 1900
    uint8_t updateMonth;     // 2
    uint8_t updateDay;       // 3
    uint8_t recordCount[4];  // 4: u32 LE
    uint8_t headerLength[2]; // 8: u16 LE, offset of the first record
    uint8_t recordLength[2]; // 10: u16 LE, deletion flag included
    uint8_t reserved12[2];   // 12
    uint8_t transaction;     // 14: dBASE IV incomplete transaction
    uint8_t encryption;      // 15: dBASE IV encrypted
    uint8_t multiUser[12];   // 16
    uint8_t tableFlags;      // 28: production index (and, FoxPro, memo) flags
    uint8_t codePage;        // 29
    uint8_t reserved30[2];   // 30
};

struct DbfFieldDescriptor {
    char name[11];           // 0: NUL-padded
    char type;               // 11: type letter
    uint8_t displacement[4]; // 12: FoxPro: offset in the record
    uint8_t length;          // 16
    uint8_t decimals;        // 17: FoxPro C fields: high byte of the length
    uint8_t flags;           // 18: Visual FoxPro field flags
    uint8_t autoIncNext[4];  // 19
    uint8_t autoIncStep;     // 23
    uint8_t reserved24[7];   // 24
    uint8_t mdxFlag;         // 31: dBASE IV: field has a production tag
};
#pragma pack(pop)

static_assert(sizeof(DbfHeader) == 32);
static_assert(offsetof(DbfHeader, version) == 0);
static_assert(offsetof(DbfHeader, updateYear) == 1);
static_assert(offsetof(DbfHeader, updateMonth) == 2);
static_assert(offsetof(DbfHeader, updateDay) == 3);
static_assert(offsetof(DbfHeader, recordCount) == 4);
static_assert(offsetof(DbfHeader, headerLength) == 8);
static_assert(offsetof(DbfHeader, recordLength) == 10);
static_assert(offsetof(DbfHeader, reserved12) == 12);
static_assert(offsetof(DbfHeader, transaction) == 14);
static_assert(offsetof(DbfHeader, encryption) == 15);
static_assert(offsetof(DbfHeader, multiUser) == 16);
static_assert(offsetof(DbfHeader, tableFlags) == 28);
static_assert(offsetof(DbfHeader, codePage) == 29);
static_assert(offsetof(DbfHeader, reserved30) == 30);

static_assert(sizeof(DbfFieldDescriptor) == 32);
static_assert(offsetof(DbfFieldDescriptor, name) == 0);
static_assert(offsetof(DbfFieldDescriptor, type) == 11);
static_assert(offsetof(DbfFieldDescriptor, displacement) == 12);
static_assert(offsetof(DbfFieldDescriptor, length) == 16);
static_assert(offsetof(DbfFieldDescriptor, decimals) == 17);
static_assert(offsetof(DbfFieldDescriptor, flags) == 18);
static_assert(offsetof(DbfFieldDescriptor, autoIncNext) == 19);
static_assert(offsetof(DbfFieldDescriptor, autoIncStep) == 23);
static_assert(offsetof(DbfFieldDescriptor, reserved24) == 24);
static_assert(offsetof(DbfFieldDescriptor, mdxFlag) == 31);

constexpr size_t kDbfHeaderSize = 32;
constexpr size_t kDbfFieldSize = 32;
constexpr size_t kVfpBacklinkSize = 263;
constexpr uint8_t kFieldTerminator = 0x0D;
constexpr uint8_t kEofMarker = 0x1A;
constexpr char kLiveFlag = ' ';
constexpr char kDeletedFlag = '*';
constexpr int kMaxFields = 2046; // bounded by the 16-bit header length

// Version bytes.
constexpr uint8_t kVersionFoxBase = 0x02;
constexpr uint8_t kVersionPlain = 0x03; // dBASE III/IV, FoxPro; no memo
constexpr uint8_t kVersionVfp = 0x30;
constexpr uint8_t kVersionVfpAutoInc = 0x31;
constexpr uint8_t kVersionVfpVarchar = 0x32;
constexpr uint8_t kVersionDbase3Memo = 0x83; // dBASE III .dbt
constexpr uint8_t kVersionDbase4Memo = 0x8B; // dBASE IV .dbt
constexpr uint8_t kVersionDbase4SqlMemo = 0xCB;
constexpr uint8_t kVersionDbase4Sql = 0x43;
constexpr uint8_t kVersionFoxProMemo = 0xF5; // FoxPro 2.x .fpt
constexpr uint8_t kVersionFoxBaseMemo = 0xFB;

// Offset 28.
constexpr uint8_t kFlagProductionIndex = 0x01;
constexpr uint8_t kFlagVfpMemo = 0x02;

// VFP field flags (offset 18).
constexpr uint8_t kFieldFlagSystem = 0x01;
constexpr uint8_t kFieldFlagNullable = 0x02;
constexpr uint8_t kFieldFlagBinary = 0x04;

enum class MemoKind { none, dbase3, dbase4, fpt };

inline bool isVfpVersion(uint8_t v) {
    return v == kVersionVfp || v == kVersionVfpAutoInc || v == kVersionVfpVarchar;
}

inline bool isKnownVersion(uint8_t v) {
    switch (v) {
    case kVersionFoxBase:
    case kVersionPlain:
    case kVersionVfp:
    case kVersionVfpAutoInc:
    case kVersionVfpVarchar:
    case kVersionDbase3Memo:
    case kVersionDbase4Memo:
    case kVersionDbase4SqlMemo:
    case kVersionDbase4Sql:
    case kVersionFoxProMemo:
    case kVersionFoxBaseMemo:
        return true;
    default:
        return false;
    }
}

// Which memo file a table of this version uses.
inline MemoKind memoKindFor(uint8_t v) {
    switch (v) {
    case kVersionDbase3Memo:
    case kVersionFoxBaseMemo:
        return MemoKind::dbase3;
    case kVersionDbase4Memo:
    case kVersionDbase4SqlMemo:
        return MemoKind::dbase4;
    case kVersionFoxProMemo:
    case kVersionVfp:
    case kVersionVfpAutoInc:
    case kVersionVfpVarchar:
        return MemoKind::fpt;
    default:
        return MemoKind::none;
    }
}

} // namespace xbase

#endif
