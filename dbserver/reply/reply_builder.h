/* The builder that fills reply buffers phase by phase (names, types,
 * widths, or values), growing the buffer as it goes. */
#ifndef DBSERVER_REPLY_BUILDER_H
#define DBSERVER_REPLY_BUILDER_H

#include <cstdint>

#include "front/server_request.h"
#include "sql/result_set.h"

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

#endif
