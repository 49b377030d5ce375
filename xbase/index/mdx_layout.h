// Byte layout of production index (.mdx) files: header, tag table, tag
// headers and node headers.
//
// The file is made of 512-byte pages; nodes and tag headers take one
// block of pagesPerBlock pages (2, so 1024 bytes). Pointers are page
// numbers. Pages 0-3 hold the file header (0..511) and the tag table
// (512..2047, 48 slots of 32 bytes; slot 0 heads the tree of tag names,
// tags use slots 1..47). All integers are little-endian.
#ifndef XBASE_INDEX_MDX_LAYOUT_H
#define XBASE_INDEX_MDX_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace xbase::index {

constexpr uint32_t kMdxPageBytes = 512;
constexpr uint32_t kMdxPagesPerBlock = 2;
constexpr uint32_t kMdxBlockBytes = kMdxPageBytes * kMdxPagesPerBlock;
constexpr uint32_t kMdxTagTableOffset = 512;
constexpr uint32_t kMdxTagSlots = 48;
constexpr uint32_t kMdxTagSlotBytes = 32;
constexpr int kMdxMaxTags = 47;
constexpr uint32_t kMdxFirstDataPage = 4;
constexpr int kMdxMaxKeyLength = 100;
constexpr int kMdxTagNameLength = 10;
constexpr uint32_t kMdxExpressionBytes = 220; // with the NUL
constexpr uint8_t kMdxVersion = 2;

// File header, at offset 0 (the rest of page 0 is unused).
struct MdxFileHeader {
    uint8_t version;          // 2
    uint8_t created[3];       // YY MM DD, year mod 100
    uint8_t tableName[16];    // base name, NUL padded
    uint8_t pagesPerBlock[2]; // u16: 2
    uint8_t blockBytes[2];    // u16: 1024
    uint8_t production;       // 1
    uint8_t tagSlots;         // 48
    uint8_t tagSlotBytes;     // 32
    uint8_t reserved27;
    uint8_t tagsInUse[2]; // u16
    uint8_t reserved30[2];
    uint8_t pagesInFile[4];     // u32: file size / 512
    uint8_t firstFreePage[4];   // u32: first free block's page, 0 none
    uint8_t blocksAvailable[4]; // u32: blocks on the free chain
    uint8_t updated[3];         // YY MM DD
    uint8_t reserved47;
};
static_assert(sizeof(MdxFileHeader) == 48);
static_assert(offsetof(MdxFileHeader, version) == 0);
static_assert(offsetof(MdxFileHeader, created) == 1);
static_assert(offsetof(MdxFileHeader, tableName) == 4);
static_assert(offsetof(MdxFileHeader, pagesPerBlock) == 20);
static_assert(offsetof(MdxFileHeader, blockBytes) == 22);
static_assert(offsetof(MdxFileHeader, production) == 24);
static_assert(offsetof(MdxFileHeader, tagSlots) == 25);
static_assert(offsetof(MdxFileHeader, tagSlotBytes) == 26);
static_assert(offsetof(MdxFileHeader, reserved27) == 27);
static_assert(offsetof(MdxFileHeader, tagsInUse) == 28);
static_assert(offsetof(MdxFileHeader, reserved30) == 30);
static_assert(offsetof(MdxFileHeader, pagesInFile) == 32);
static_assert(offsetof(MdxFileHeader, firstFreePage) == 36);
static_assert(offsetof(MdxFileHeader, blocksAvailable) == 40);
static_assert(offsetof(MdxFileHeader, updated) == 44);
static_assert(offsetof(MdxFileHeader, reserved47) == 47);

// Key format bits (tag slot offset 15, tag header offset 8).
constexpr uint8_t kMdxFormatDescending = 0x08;
constexpr uint8_t kMdxFormatFieldKey = 0x10;
constexpr uint8_t kMdxFormatUnique = 0x40;

// One tag-table slot, at 512 + 32 * slot.
struct MdxTagSlot {
    uint8_t headerPage[4]; // u32: page of the tag header
    uint8_t name[11];      // NUL padded
    uint8_t keyFormat;     // kMdxFormatFieldKey or 0
    uint8_t leftThread;    // slot of a tag whose name sorts lower, 0 none
    uint8_t rightThread;   // slot of a tag whose name sorts higher, 0 none
    uint8_t parentThread;  // slot of the parent in the name tree, 0 none
    uint8_t reserved19;    // 2
    uint8_t keyType;       // 'C', 'N' or 'D'
    uint8_t reserved21[11];
};
static_assert(sizeof(MdxTagSlot) == kMdxTagSlotBytes);
static_assert(offsetof(MdxTagSlot, headerPage) == 0);
static_assert(offsetof(MdxTagSlot, name) == 4);
static_assert(offsetof(MdxTagSlot, keyFormat) == 15);
static_assert(offsetof(MdxTagSlot, leftThread) == 16);
static_assert(offsetof(MdxTagSlot, rightThread) == 17);
static_assert(offsetof(MdxTagSlot, parentThread) == 18);
static_assert(offsetof(MdxTagSlot, reserved19) == 19);
static_assert(offsetof(MdxTagSlot, keyType) == 20);
static_assert(offsetof(MdxTagSlot, reserved21) == 21);

// Tag header, one block at the tag's header page.
//
// The FOR expression: the published descriptions do not say where it is
// kept. This engine keeps it NUL-terminated at offset 762 (forExpression),
// in the unused second half of the block, and an empty one as all NULs;
// tags written elsewhere read as having none there.
struct MdxTagHeader {
    uint8_t rootPage[4];   // u32
    uint8_t blockPages[4]; // u32: 2 (pages per block)
    uint8_t keyFormat;     // kMdxFormat* bits
    uint8_t keyType;       // 'C', 'N' or 'D'
    uint8_t reserved10[2];
    uint8_t keyLength[2];                       // u16: C up to 100, N 12, D 8
    uint8_t maxKeys[2];                         // u16: (blockBytes - 12) / itemLength
    uint8_t secondaryType[2];                   // u16: 1 for date keys, else 0
    uint8_t itemLength[2];                      // u16: 4 + keyLength rounded up to 4
    uint8_t reserved20[3];                      // 05 00 00 as other writers leave it
    uint8_t unique;                             // kMdxFormatUnique when unique
    uint8_t keyExpression[kMdxExpressionBytes]; // NUL terminated
    uint8_t reserved244[2];
    uint8_t marker246; // 1
    uint8_t reserved247;
    uint8_t firstPage[4]; // u32: written as the root page
    uint8_t lastPage[4];  // u32: written as the root page
    uint8_t reserved256;
    uint8_t updated[3]; // YY MM DD
    uint8_t reserved260[502];
    uint8_t forExpression[kMdxExpressionBytes]; // NUL terminated (this engine)
    uint8_t reserved982[42];
};
static_assert(sizeof(MdxTagHeader) == kMdxBlockBytes);
static_assert(offsetof(MdxTagHeader, rootPage) == 0);
static_assert(offsetof(MdxTagHeader, blockPages) == 4);
static_assert(offsetof(MdxTagHeader, keyFormat) == 8);
static_assert(offsetof(MdxTagHeader, keyType) == 9);
static_assert(offsetof(MdxTagHeader, reserved10) == 10);
static_assert(offsetof(MdxTagHeader, keyLength) == 12);
static_assert(offsetof(MdxTagHeader, maxKeys) == 14);
static_assert(offsetof(MdxTagHeader, secondaryType) == 16);
static_assert(offsetof(MdxTagHeader, itemLength) == 18);
static_assert(offsetof(MdxTagHeader, reserved20) == 20);
static_assert(offsetof(MdxTagHeader, unique) == 23);
static_assert(offsetof(MdxTagHeader, keyExpression) == 24);
static_assert(offsetof(MdxTagHeader, reserved244) == 244);
static_assert(offsetof(MdxTagHeader, marker246) == 246);
static_assert(offsetof(MdxTagHeader, firstPage) == 248);
static_assert(offsetof(MdxTagHeader, lastPage) == 252);
static_assert(offsetof(MdxTagHeader, reserved256) == 256);
static_assert(offsetof(MdxTagHeader, updated) == 257);
static_assert(offsetof(MdxTagHeader, reserved260) == 260);
static_assert(offsetof(MdxTagHeader, forExpression) == 762);
static_assert(offsetof(MdxTagHeader, reserved982) == 982);

// Start of every node; items of itemLength bytes follow: a u32 pointer
// (record number in a leaf, child page in an interior node) and the key.
// An interior node has one more pointer than keys, right after the last
// item; in a leaf that word is 0.
struct MdxNodeHeader {
    uint8_t keyCount[4]; // u32
    uint8_t reserved4[4];
};
static_assert(sizeof(MdxNodeHeader) == 8);
static_assert(offsetof(MdxNodeHeader, keyCount) == 0);
static_assert(offsetof(MdxNodeHeader, reserved4) == 4);

// A freed block keeps the page of the next free block (0: none) in its
// first four bytes; the file header's firstFreePage points at the first.

} // namespace xbase::index

#endif
