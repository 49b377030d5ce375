/* Reply buffers: the host-heap block attached to a request block at offset
 * 28 in which column descriptions and rows travel back to the host. Their
 * layout is in hostapi/apx_dbreply.h; this builds them from result sets. */
#ifndef DBSERVER_REPLY_BUFFER_H
#define DBSERVER_REPLY_BUFFER_H

#include <cstddef>
#include <cstdint>

#include "apx_dbreply.h"
#include "front/server_request.h"
#include "sql/result_set.h"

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

// The type word of a result-set type: 3 -> 2, 2 -> 3, 4 -> 4, else 1,
// with bit 15 when the column admits nulls.
uint16_t replyTypeWord(uint16_t resultSetType);

#endif
