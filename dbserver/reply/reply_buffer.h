/* Reply buffers: the host-heap block attached to a request block in which
 * column descriptions and rows travel back to the host, and the builders
 * that fill it. The request handlers use it; it knows result sets only. */
#ifndef DBSERVER_REPLY_REPLY_BUFFER_H
#define DBSERVER_REPLY_REPLY_BUFFER_H

#include <cstddef>
#include <cstdint>

#include "base/request_block.h"
#include "sql/eval/result_set.h"

namespace dbserver {

/* --- Reply buffers: the host-heap block attached to a request block at offset
 * 28 in which column descriptions and rows travel back to the host. The
 * buffer holds a 6-byte header (column count, kind, item count; 16-bit
 * little-endian words) and the payload:
 *   kind 0, description: n names each with its NUL, one zero byte when the
 *           next offset is odd, n type words, n width words (3n items);
 *   kind 1, row: the n value texts each with its NUL (n items).
 * A buffer starts at 2048 bytes and grows in steps of at least 2048 bytes
 * up to 32767; the block's size field keeps saying 2048. */
struct ReplyBufferHeader {
    uint16_t columnCount;  // 0: n
    uint16_t kind;         // 2: ReplyKind
    uint16_t items;        // 4: 3n for a description, n for a row
};
static_assert(sizeof(ReplyBufferHeader) == 6);
static_assert(offsetof(ReplyBufferHeader, columnCount) == 0);
static_assert(offsetof(ReplyBufferHeader, kind) == 2);
static_assert(offsetof(ReplyBufferHeader, items) == 4);

enum ReplyKind : uint16_t { REPLY_DESCRIPTION = 0, REPLY_ROW = 1 };

// Type words of a description.
enum ReplyTypeWord : uint16_t { REPLY_TYPE_TEXT = 1, REPLY_TYPE_DECIMAL = 2, REPLY_TYPE_DATE = 3, REPLY_TYPE_INTEGER = 4 };

constexpr int32_t kReplyBufferSize = 2048;
constexpr int32_t kReplyHeaderSize = 6;
constexpr int32_t kReplyMaxSize = 32767;

// The block fields of each reply.
constexpr int32_t kDescribeTableLength = 40;
constexpr int32_t kOpenCursorLength = 12;
constexpr int32_t kFetchRowLength = 16;

// Attaches a new zero-filled 2048-byte buffer: length, attached 1, size
// 2048, used length 6. Whatever was attached before is only replaced. The
// buffer, or null when memory runs out (the block is then unchanged).
uint8_t *reply_attachNew(ServerRequest *request, int32_t length);

// Writes the description of the result set into the attached buffer and
// adds the bytes to the used length. 0; 4000 when the buffer cannot grow;
// 0x8000 when the reply would pass 32767 bytes or nothing is attached.
int32_t reply_fillDescription(ServerRequest *request, const ResultSet *set);
// The same for the current row's values.
int32_t reply_fillRow(ServerRequest *request, const ResultSet *set);

// Frees an attached buffer for the codes whose buffer the server owns on
// failure (6, 10, 11, 12, 16); 0x8000 for other codes (nothing freed).
int32_t extmain_freeReplyBuffer(ServerRequest *request);

// The type word of a result-set type: 3 -> 2, 2 -> 3, 4 -> 4, else 1,
// with bit 15 when the column admits nulls.
uint16_t replyTypeWord(uint16_t resultSetType);

/* --- The builder that fills reply buffers phase by phase (names, types,
 * widths, or values), growing the buffer as it goes. */
enum ReplyPhase : uint16_t {
    PHASE_DONE = 1,
    PHASE_NAMES = 2,
    PHASE_TYPES = 3,
    PHASE_WIDTHS = 4,
    PHASE_VALUES = 5
};

struct ReplyBuilder {
    uint16_t state;         // 1 while in use
    uint16_t phase;         // ReplyPhase
    int16_t capacity;       // bytes of the buffer
    int16_t used;           // bytes written, header included
    ServerRequest *request; // whose offset 28 holds the buffer; a grown buffer is stored back there
    int16_t fetchArgument;  // row builder: the request's offset 36; read by nothing
};

// Each phase writes at *position, advances it, and adds the bytes to the
// builder's used count and the block's used length and the items written
// to *items. 0, 4000 or 0x8000 as for the fill operations.
int32_t reply_putStrings(ReplyBuilder *builder, int32_t *position, char *const *texts, int32_t n,
                         int32_t *items);
int32_t reply_putTypes(ReplyBuilder *builder, int32_t *position, const uint16_t *types, int32_t n,
                       int32_t *items);
int32_t reply_putWidths(ReplyBuilder *builder, int32_t *position, const int32_t *sizes, int32_t n,
                        int32_t *items);

// Runs the phases from *position: names, types, widths (describe) or the
// values alone; *bytes and *items receive what was written.
int32_t reply_fill(ReplyBuilder *builder, int32_t *bytes, int32_t *items, int32_t position,
                   const ResultSet *set, int describe);

} // namespace dbserver

#endif
