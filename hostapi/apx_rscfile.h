/* The resource file (.rsc) format and the host's string-list resource:
 * the host reads these files (apxResource_* calls) and appends alias string
 * lists to them; the resource compiler module and the host's writer write
 * them. Every side includes this header; no side types an offset again.
 *
 * Resource file, all header, entry and type-list integers 32-bit
 * little-endian (resource data follows the target's byte order):
 *   FileHeader (340 bytes) at 0; resource data from 340; for each type its
 *   entry array (DirEntry, 32 bytes each, sorted by resource id); the type
 *   list (TypeListRow, 24 bytes per type) at the offset the header gives.
 *   Readers accept any text in the header's first 64 bytes (a file may
 *   carry its own identification there) and go by the directory's offsets.
 *   The layout is that of format 0 (magic "liFr") or of every other format
 *   number (magic "5lFr"); they differ only in the alias part of an entry
 *   and in the alias string lists:
 *     format 0: the alias text, at most 16 bytes, zero-padded, with no
 *               terminating zero when it is 16 long;
 *     others:   AliasRef {hash, alias index, text length, 0}; the texts are
 *               in the type's alias string list (below).
 *   Entries of 'dDef' and entries without alias have 16 zero bytes.
 *
 * String-list resource (type 'StrL', resource id = list number), 32-bit
 * little-endian integers, every member aligned to 4 bytes:
 *   0  infoFieldCount  (at least 1; info field 0 is the member's number)
 *   4  memberCount
 *   8  members, each:  int32 info[infoFieldCount];
 *                      uint32 textBytes (text length + 1, at most 512);
 *                      char text[textBytes] (NUL-terminated), zero-padded
 *                      to a multiple of 4.
 * Members are looked up by their number, so a list can hold sparse numbers
 * (2001..2013). A resource source writes a list with one info field as
 *   typedef struct { long number; char text[]; } Member;
 *   typedef struct { long infoFields; Member members[]; } StringListBody;
 * (an open array's count word directly precedes its elements).
 *
 * Alias string list (type 'AlsL', resource id = the aliased type id): the
 * string-list layout with three info fields {resource id, alias index,
 * hash} and the alias text, members in alias-index order. The host appends
 * it to a finished format-5 file (apxResource_flushAliasStringList) and
 * rewrites the directory after it. */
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
constexpr uint32_t kAliasListType = typeId("AlsL");
constexpr uint32_t kDataDefType = typeId("dDef");

// The alias part of an entry outside format 0.
struct AliasRef {
    uint32_t hash;   // 0: apxResource_generateHashValue of the text
    uint32_t index;  // 4: 1 for the type's first aliased entry, then 2, 3...
    uint32_t length; // 8: bytes of the text
    uint32_t zero;   // 12
};
static_assert(sizeof(AliasRef) == sizeof(DirEntry::alias));
static_assert(offsetof(AliasRef, hash) == 0);
static_assert(offsetof(AliasRef, index) == 4);
static_assert(offsetof(AliasRef, length) == 8);
static_assert(offsetof(AliasRef, zero) == 12);

// Info fields of an alias string list member, in this order.
enum AliasListField : uint32_t {
    kAliasResourceId = 0,
    kAliasIndex = 1,
    kAliasHash = 2,
    kAliasFieldCount = 3
};

// An alias table: a block of the host heap that a module allocates and
// frees, and the host initialises, fills and empties
// (apxResource_addAliasToAliasTable, apxAvlTree_free). Its words are the
// host's; a module touches none of them.
struct AliasTableBlock {
    uint32_t signature; // 0: kAliasTableSignature once initialised
    uint32_t count;     // 4: aliases held
    uint32_t tree;      // 8: the host's tree of aliases (a 32-bit address)
    uint32_t reserved[6];
};
constexpr uint32_t kAliasTableBlockSize = 36;
constexpr uint32_t kAliasTableSignature = typeId("AlTb");
static_assert(sizeof(AliasTableBlock) == kAliasTableBlockSize);
static_assert(offsetof(AliasTableBlock, count) == 4);
static_assert(offsetof(AliasTableBlock, tree) == 8);

// Header text field.
constexpr uint32_t kHeaderTextSize = sizeof(FileHeader::text);
constexpr char kHeaderTextEnd = 0x1A;

struct StringListHeader {
    uint32_t infoFieldCount; // 0
    uint32_t memberCount;    // 4
};
constexpr uint32_t kStringListHeaderSize = 8;
static_assert(sizeof(StringListHeader) == kStringListHeaderSize);
static_assert(offsetof(StringListHeader, infoFieldCount) == 0);
static_assert(offsetof(StringListHeader, memberCount) == 4);
// Each member: info fields and the text length as 32-bit words, then the
// text padded to this alignment.
constexpr uint32_t kStringListWordBytes = 4;
constexpr uint32_t kStringListAlignment = 4;
constexpr uint32_t kMaxStringListText = 512; // text bytes including the NUL

} // namespace rsc

#endif
