// Byte layout of compound index (.cdx) files: headers and node headers.
//
// The file is made of 512-byte pages; every pointer is a byte offset.
// Offset 0 holds a 1024-byte header for the tag directory, a small
// B-tree whose keys are tag names and whose record numbers are the
// offsets of the tags' own 1024-byte headers (same layout). Headers are
// little-endian; interior-node record numbers and child pointers are
// big-endian.
#ifndef XBASE_INDEX_CDX_LAYOUT_H
#define XBASE_INDEX_CDX_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace xbase::index {

constexpr uint32_t kCdxPageBytes = 512;
constexpr uint32_t kCdxHeaderBytes = 1024;
constexpr int kCdxMaxKeyLength = 240;
constexpr int kCdxTagNameLength = 10; // directory key length
constexpr uint32_t kCdxExpressionPoolBytes = 512;

// Option bits at offset 14.
constexpr uint8_t kCdxOptionUnique = 0x01;
constexpr uint8_t kCdxOptionCandidate = 0x04;
constexpr uint8_t kCdxOptionHasFor = 0x08;
constexpr uint8_t kCdxOptionCompact = 0x20;
constexpr uint8_t kCdxOptionCompound = 0x40;
constexpr uint8_t kCdxOptionStructural = 0x80;
constexpr uint8_t kCdxDirectoryOptions = 0xE0;
constexpr uint8_t kCdxTagOptions = 0x60;
constexpr uint8_t kCdxSignature = 1;

// File header and tag header (1024 bytes).
struct CdxHeader {
    uint8_t rootNode[4];  // i32 LE: offset of the root node
    uint8_t freeList[4];  // i32 LE: first free page (0 or -1: none)
    uint8_t version[4];   // u32 LE: change counter
    uint8_t keyLength[2]; // u16 LE
    uint8_t options;      // kCdxOption* bits
    uint8_t signature;    // 1
    uint8_t reserved16[486];
    uint8_t order[2];           // u16 LE: 0 ascending, 1 descending
    uint8_t totalExprLength[2]; // u16 LE: written as the key expression length
    uint8_t forExprLength[2];   // u16 LE: FOR expression length with its NUL
    uint8_t reserved508[2];
    uint8_t keyExprLength[2];    // u16 LE: key expression length with its NUL
    uint8_t expressionPool[512]; // key expression, NUL, FOR expression, NUL
};
static_assert(sizeof(CdxHeader) == kCdxHeaderBytes);
static_assert(offsetof(CdxHeader, rootNode) == 0);
static_assert(offsetof(CdxHeader, freeList) == 4);
static_assert(offsetof(CdxHeader, version) == 8);
static_assert(offsetof(CdxHeader, keyLength) == 12);
static_assert(offsetof(CdxHeader, options) == 14);
static_assert(offsetof(CdxHeader, signature) == 15);
static_assert(offsetof(CdxHeader, reserved16) == 16);
static_assert(offsetof(CdxHeader, order) == 502);
static_assert(offsetof(CdxHeader, totalExprLength) == 504);
static_assert(offsetof(CdxHeader, forExprLength) == 506);
static_assert(offsetof(CdxHeader, reserved508) == 508);
static_assert(offsetof(CdxHeader, keyExprLength) == 510);
static_assert(offsetof(CdxHeader, expressionPool) == 512);

// Attribute bits of a node.
constexpr uint16_t kCdxNodeRoot = 0x0001;
constexpr uint16_t kCdxNodeLeaf = 0x0002;

// Start of every node (12 bytes).
struct CdxNodeHeader {
    uint8_t attributes[2];   // u16 LE: kCdxNode* bits (others ignored)
    uint8_t keyCount[2];     // u16 LE
    uint8_t leftSibling[4];  // i32 LE, -1 none
    uint8_t rightSibling[4]; // i32 LE, -1 none
};
static_assert(sizeof(CdxNodeHeader) == 12);
static_assert(offsetof(CdxNodeHeader, attributes) == 0);
static_assert(offsetof(CdxNodeHeader, keyCount) == 2);
static_assert(offsetof(CdxNodeHeader, leftSibling) == 4);
static_assert(offsetof(CdxNodeHeader, rightSibling) == 8);

// Interior node: from offset 12, entries of key bytes, recno BE, child BE.
constexpr uint32_t kCdxInteriorEntriesOffset = 12;
constexpr uint32_t kCdxInteriorAreaBytes = 500;

// Leaf node header (24 bytes); then packed entries growing up from 24
// and key bytes growing down from 512.
struct CdxLeafHeader {
    CdxNodeHeader node;
    uint8_t freeBytes[2]; // u16 LE: 488 - entries*entryBytes - stored key bytes
    uint8_t recnoMask[4]; // u32 LE
    uint8_t dupMask;
    uint8_t trailMask;
    uint8_t recnoBits;
    uint8_t dupBits;
    uint8_t trailBits;
    uint8_t entryBytes; // (recnoBits + dupBits + trailBits) / 8
};
static_assert(sizeof(CdxLeafHeader) == 24);
static_assert(offsetof(CdxLeafHeader, freeBytes) == 12);
static_assert(offsetof(CdxLeafHeader, recnoMask) == 14);
static_assert(offsetof(CdxLeafHeader, dupMask) == 18);
static_assert(offsetof(CdxLeafHeader, trailMask) == 19);
static_assert(offsetof(CdxLeafHeader, recnoBits) == 20);
static_assert(offsetof(CdxLeafHeader, dupBits) == 21);
static_assert(offsetof(CdxLeafHeader, trailBits) == 22);
static_assert(offsetof(CdxLeafHeader, entryBytes) == 23);
constexpr uint32_t kCdxLeafAreaBytes = 488;

// A freed page keeps the offset of the next free page (0: none) in its
// first four bytes (LE); the file header's freeList points at the first.

} // namespace xbase::index

#endif
