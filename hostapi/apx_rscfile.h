/* The resource file (.rsc) format and the host's string-list resource:
 * the host reads these files (apxResource_* calls), the message compiler
 * and the resource compiler module write them; all include this header.
 *
 * Resource file, all integers 32-bit little-endian:
 *   header (340 bytes) at 0; resource data from 340; for each type its
 *   directory entries (32 bytes each, sorted by resource id); the type list
 *   (24 bytes per type) at the offset the header gives.
 *
 * String-list resource (type 'StrL', resource id = list number), 32-bit
 * little-endian integers, every member aligned to 4 bytes:
 *   0  memberCount
 *   4  infoFieldCount  (at least 1; info field 0 is the member's number)
 *   8  members, each:  int32 info[infoFieldCount];
 *                      uint32 textBytes (text length + 1, at most 512);
 *                      char text[textBytes] (NUL-terminated), zero-padded
 *                      to a multiple of 4.
 * Members are looked up by their number, so a list can hold sparse numbers
 * (2001..2013); a resource source expresses it as a count pair followed by
 * an array of {number, length, text} records. */
#ifndef APX_RSCFILE_H
#define APX_RSCFILE_H

#include <cstddef>
#include <cstdint>

namespace rsc {

constexpr char kSignatureText[] = "Tessarion Resource File - Version 5.0";
constexpr uint32_t kFileVersion = 0x500;
constexpr uint32_t kMagicFormat0 = 0x7246696C; // bytes "liFr"
constexpr uint32_t kMagicFormatN = 0x72466C35; // bytes "5lFr"
constexpr uint32_t kHeaderSize = 340;

struct FileHeader {
    char text[64];           // 0
    uint32_t fileVersion;    // 64: 0x500
    uint32_t version;        // 68
    uint32_t magic;          // 72
    uint32_t typeListOffset; // 76
    uint32_t typeCount;      // 80
    uint32_t formatNumber;   // 84
    uint32_t hasDataProps;   // 88
    uint32_t dataProps[9];   // 92
    uint8_t reserved[212];   // 128
};
static_assert(sizeof(FileHeader) == kHeaderSize);
static_assert(offsetof(FileHeader, fileVersion) == 64);
static_assert(offsetof(FileHeader, version) == 68);
static_assert(offsetof(FileHeader, magic) == 72);
static_assert(offsetof(FileHeader, typeListOffset) == 76);
static_assert(offsetof(FileHeader, typeCount) == 80);
static_assert(offsetof(FileHeader, formatNumber) == 84);
static_assert(offsetof(FileHeader, hasDataProps) == 88);
static_assert(offsetof(FileHeader, dataProps) == 92);
static_assert(offsetof(FileHeader, reserved) == 128);

struct DirEntry {
    uint32_t zero;      // 0
    int32_t resourceId; // 4
    uint32_t offset;    // 8
    uint32_t size;      // 12
    uint8_t alias[16];  // 16
};
static_assert(sizeof(DirEntry) == 32);
static_assert(offsetof(DirEntry, resourceId) == 4);
static_assert(offsetof(DirEntry, offset) == 8);
static_assert(offsetof(DirEntry, size) == 12);
static_assert(offsetof(DirEntry, alias) == 16);

struct TypeListRow {
    uint32_t zero;           // 0
    uint32_t typeId;         // 4
    uint32_t entryCount;     // 8
    uint32_t entriesOffset;  // 12
    uint32_t nextAliasIndex; // 16
    uint32_t aliasMarker;    // 20
};
static_assert(sizeof(TypeListRow) == 24);
static_assert(offsetof(TypeListRow, typeId) == 4);
static_assert(offsetof(TypeListRow, entryCount) == 8);
static_assert(offsetof(TypeListRow, entriesOffset) == 12);
static_assert(offsetof(TypeListRow, nextAliasIndex) == 16);
static_assert(offsetof(TypeListRow, aliasMarker) == 20);

// A four-character type id, first character in the highest byte.
constexpr uint32_t typeId(const char (&four)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(four[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(four[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(four[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(four[3]));
}

constexpr uint32_t kStringListType = typeId("StrL");

struct StringListHeader {
    uint32_t memberCount;    // 0
    uint32_t infoFieldCount; // 4
};
constexpr uint32_t kStringListHeaderSize = 8;
static_assert(sizeof(StringListHeader) == kStringListHeaderSize);
static_assert(offsetof(StringListHeader, memberCount) == 0);
static_assert(offsetof(StringListHeader, infoFieldCount) == 4);
// Each member: info fields and the text length as 32-bit words, then the
// text padded to this alignment.
constexpr uint32_t kStringListWordBytes = 4;
constexpr uint32_t kStringListAlignment = 4;
constexpr uint32_t kMaxStringListText = 512; // text bytes including the NUL

} // namespace rsc

#endif
