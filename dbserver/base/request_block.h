/* Accessors for the request block (hostapi/apx_dbrequest.h): its data area
 * from offset 24 is laid out per request code, so handlers reach fields by
 * offset through these. */
#ifndef DBSERVER_BASE_REQUEST_BLOCK_H
#define DBSERVER_BASE_REQUEST_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "apx_dbrequest.h"

namespace dbserver {

// Offsets in the block of the fields that several requests share.
enum RequestOffset : size_t {
    OFFSET_DATA = 24,
    OFFSET_USED_LENGTH = 24,   // used length of an attached buffer
    OFFSET_BUFFER = 28,        // pointer to the attached buffer
    OFFSET_ERROR_CODE = 24,
    OFFSET_ERROR_TEXT = 28,
    ERROR_TEXT_SIZE = 512,
    ERROR_REPLY_LENGTH = 516
};

inline uint8_t *requestBytes(ServerRequest *request) {
    return reinterpret_cast<uint8_t *>(request);
}
inline int32_t requestInt(const ServerRequest *request, size_t offset) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t *>(request) + offset, 4);
    return value;
}
inline void setRequestInt(ServerRequest *request, size_t offset, int32_t value) {
    std::memcpy(requestBytes(request) + offset, &value, 4);
}
inline void *requestPointer(const ServerRequest *request, size_t offset) {
    void *value;
    std::memcpy(&value, reinterpret_cast<const uint8_t *>(request) + offset, sizeof value);
    return value;
}
inline void setRequestPointer(ServerRequest *request, size_t offset, void *value) {
    std::memcpy(requestBytes(request) + offset, &value, sizeof value);
}
inline char *requestText(ServerRequest *request, size_t offset) {
    return reinterpret_cast<char *>(requestBytes(request) + offset);
}

// Copies a NUL-terminated text of the block into `out` (size bytes),
// bounded by both the field and the buffer.
inline void copyRequestText(char *out, size_t size, const ServerRequest *request,
                            size_t offset, size_t fieldSize) {
    const char *field = reinterpret_cast<const char *>(request) + offset;
    size_t limit = fieldSize < size ? fieldSize : size - 1;
    size_t n = 0;
    while (n < limit && field[n] != '\0') ++n;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

} // namespace dbserver

#endif
