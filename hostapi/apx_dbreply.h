/* The replies of a database server module to the host's requests: the
 * records it writes into the request block (apx_dbrequest.h) and the reply
 * buffer it attaches at offset 28 for column descriptions and rows.
 * Little-endian. The server writes these and the host reads them; both
 * include this header, and neither types a reply offset of its own.
 *
 * Reply buffer: a 6-byte header (column count, kind, item count; 16-bit
 * words) and the payload:
 *   kind 0, description: n names each with its NUL, one zero byte when the
 *           next offset is odd, n type words, n width words (3n items);
 *   kind 1, row: the n value texts each with its NUL (n items).
 * A buffer starts at 2048 bytes and grows in steps of at least 2048 bytes
 * up to 32767; the block's size field keeps saying 2048. DS_DescribeDatabase
 * attaches a plain list instead: the table names each with its NUL, ended by
 * an empty name.
 *
 * The error reply (block length 516, error code and message) is laid out by
 * RequestOffset in apx_dbrequest.h. */
#ifndef APX_DBREPLY_H
#define APX_DBREPLY_H

#include <stddef.h>
#include <stdint.h>

#include "apx_dbrequest.h"

// ---- The reply buffer -------------------------------------------------------
struct ReplyBufferHeader {
    uint16_t columnCount; // 0: n
    uint16_t kind;        // 2: ReplyKind
    uint16_t items;       // 4: 3n for a description, n for a row
};
static_assert(sizeof(ReplyBufferHeader) == 6);
static_assert(offsetof(ReplyBufferHeader, columnCount) == 0);
static_assert(offsetof(ReplyBufferHeader, kind) == 2);
static_assert(offsetof(ReplyBufferHeader, items) == 4);

enum ReplyKind : uint16_t { REPLY_DESCRIPTION = 0, REPLY_ROW = 1 };

// Type words of a description; bit 15 is set when the column admits nulls.
enum ReplyTypeWord : uint16_t {
    REPLY_TYPE_TEXT = 1,
    REPLY_TYPE_DECIMAL = 2,
    REPLY_TYPE_DATE = 3,
    REPLY_TYPE_INTEGER = 4
};
constexpr uint16_t kReplyTypeNullable = 0x8000;
// The width word of a decimal or integer column: width x 256 + decimals.
constexpr unsigned kReplyWidthShift = 8;
constexpr uint16_t kReplyDecimalsMask = 0xFF;

constexpr int32_t kReplyBufferSize = 2048;
constexpr int32_t kReplyHeaderSize = 6;
constexpr int32_t kReplyMaxSize = 32767;
static_assert(kReplyHeaderSize == sizeof(ReplyBufferHeader));

// Where the n type words of a description start, given the bytes of its
// names (every NUL counted): after the header and the names, on an even
// offset. The n width words follow them.
constexpr size_t replyTypeWordsAt(size_t nameBytes) {
    size_t end = kReplyHeaderSize + nameBytes;
    return end + end % 2;
}

// The block lengths of the replies that attach a buffer.
constexpr int32_t kDescribeTableLength = 40;
constexpr int32_t kOpenCursorLength = 12;
constexpr int32_t kFetchRowLength = 16;

// ---- DS_DatabaseProfile -----------------------------------------------------
struct ProfileDataType {
    int32_t supported;
    char name[32];
};
static_assert(sizeof(ProfileDataType) == 36);
static_assert(offsetof(ProfileDataType, name) == 4);

// The profile as it lies in the block from offset 24 (block length 752).
struct DatabaseProfile {
    char database[32];         // 24
    char loaderModule[32];     // 56
    char unused[36];           // 88
    int32_t flags[4];          // 124
    ProfileDataType types[16]; // 140
    int32_t moreFlags[9];      // 716
    char formExtension[12];    // 752
    uint16_t value764;         // 764
    uint16_t value766;         // 766
    int32_t value768;          // 768
    int32_t value772;          // 772
};
constexpr size_t kProfileOffset = OFFSET_DATA;
constexpr int32_t kProfileLength = 752;
static_assert(sizeof(DatabaseProfile) == sizeof(ServerRequest) - kProfileOffset);
static_assert(sizeof(DatabaseProfile) == kProfileLength);
static_assert(offsetof(DatabaseProfile, database) + kProfileOffset == 24);
static_assert(offsetof(DatabaseProfile, loaderModule) + kProfileOffset == 56);
static_assert(offsetof(DatabaseProfile, unused) + kProfileOffset == 88);
static_assert(offsetof(DatabaseProfile, flags) + kProfileOffset == 124);
static_assert(offsetof(DatabaseProfile, types) + kProfileOffset == 140);
static_assert(offsetof(DatabaseProfile, moreFlags) + kProfileOffset == 716);
static_assert(offsetof(DatabaseProfile, formExtension) + kProfileOffset == 752);
static_assert(offsetof(DatabaseProfile, value764) + kProfileOffset == 764);
static_assert(offsetof(DatabaseProfile, value766) + kProfileOffset == 766);
static_assert(offsetof(DatabaseProfile, value768) + kProfileOffset == 768);
static_assert(offsetof(DatabaseProfile, value772) + kProfileOffset == 772);

// ---- DS_DescribeColumn ------------------------------------------------------
// The reply words of the column (block length 74), 16-bit each.
constexpr int32_t kDescribeColumnLength = 74;
enum ColumnReplyOffset : size_t {
    OFFSET_COLUMN_TYPE = 88,     // a ReplyTypeWord value, without the nulls bit
    OFFSET_COLUMN_WIDTH = 90,    // the width of a text or date column, else 0
    OFFSET_COLUMN_DECIMALS = 92, // decimal and integer columns
    OFFSET_COLUMN_SIZE = 94,     // their width
    OFFSET_COLUMN_NULLABLE = 96  // 1 when the column admits nulls
};

#endif
