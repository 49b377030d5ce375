/* The request block (hostapi/apx_dbrequest.h) as the server's handlers
 * reach it: the block's offsets and field accessors come from hostapi/,
 * and this adds the bounded copy of a text field that handlers use. */
#ifndef DBSERVER_BASE_REQUEST_BLOCK_H
#define DBSERVER_BASE_REQUEST_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "apx_dbrequest.h"

namespace dbserver {

// Copies a NUL-terminated text of the block into `out` (size bytes),
// bounded by both the field and the buffer.
inline void copyRequestText(char *out, size_t size, const ServerRequest *request, size_t offset,
                            size_t fieldSize) {
    const char *field = reinterpret_cast<const char *>(request) + offset;
    size_t limit = fieldSize < size ? fieldSize : size - 1;
    size_t n = 0;
    while (n < limit && field[n] != '\0') ++n;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

} // namespace dbserver

#endif
