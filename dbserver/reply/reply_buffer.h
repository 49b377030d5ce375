/* Reply buffers: the host-heap block attached to a request block at offset
 * 28 in which column descriptions and rows travel back to the host, built
 * here from result sets, and freed here when the server owns it. Their
 * layout is in hostapi/apx_dbreply.h. The request handlers use it. */
#ifndef DBSERVER_REPLY_REPLY_BUFFER_H
#define DBSERVER_REPLY_REPLY_BUFFER_H

#include <cstddef>
#include <cstdint>

#include "apx_dbreply.h"
#include "base/request_block.h"
#include "sql/eval/result_set.h"

namespace dbserver {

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
    int16_t fetchArgument;  // row builder: OFFSET_FETCH_ARGUMENT of the request; read by nothing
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
