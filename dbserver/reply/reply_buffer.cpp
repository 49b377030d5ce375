/* Filling reply buffers phase by phase. */
#include "reply/reply_buffer.h"

#include <cstring>

#include "apxapi.h"
#include "base/errors.h"
#include "sql/parse/tree.h"

namespace dbserver {

namespace {

ReplyBuilder descriptionBuilder{};
ReplyBuilder rowBuilder{};

// A reply that would pass the most a 16-bit capacity holds: the cause is
// recorded for the error reply, and the fill fails.
int32_t replyTooLong() {
    extmain_setPendingError(ERR_REPLY_TOO_LONG);
    return STATUS_FAILURE;
}

uint8_t *bufferOf(const ReplyBuilder *builder) {
    return static_cast<uint8_t *>(requestPointer(builder->request, OFFSET_BUFFER));
}

// Makes room for `needed` more bytes at `position`, growing by at least
// `step` bytes.
int32_t ensureRoom(ReplyBuilder *builder, int32_t position, int32_t needed, int32_t step) {
    if (position + needed <= builder->capacity) return STATUS_OK;
    int32_t grown = builder->capacity + (step > kReplyBufferSize ? step : kReplyBufferSize);
    while (grown < position + needed) grown += kReplyBufferSize;
    // The last step stops at the most a 16-bit capacity holds.
    if (grown > kReplyMaxSize) {
        if (position + needed > kReplyMaxSize) return replyTooLong();
        grown = kReplyMaxSize;
    }
    void *buffer = dlmSystem_apxRealloc(bufferOf(builder), static_cast<size_t>(grown));
    if (!buffer) return STATUS_OUT_OF_MEMORY;
    setRequestPointer(builder->request, OFFSET_BUFFER, buffer);
    builder->capacity = static_cast<int16_t>(grown);
    return STATUS_OK;
}

void addUsed(ReplyBuilder *builder, int32_t *position, int32_t bytes) {
    *position += bytes;
    builder->used = static_cast<int16_t>(builder->used + bytes);
    setRequestInt(builder->request, OFFSET_USED_LENGTH,
                  requestInt(builder->request, OFFSET_USED_LENGTH) + bytes);
}

int32_t putWords(ReplyBuilder *builder, int32_t *position, int32_t n, int32_t *items,
                 uint16_t (*word)(const void *, int32_t), const void *source) {
    for (int32_t i = 0; i < n; ++i) {
        int32_t status = ensureRoom(builder, *position, 2, kReplyBufferSize);
        if (status != STATUS_OK) return status;
        uint16_t value = word(source, i);
        std::memcpy(bufferOf(builder) + *position, &value, 2);
        addUsed(builder, position, 2);
        ++*items;
    }
    return STATUS_OK;
}

uint16_t typeWordAt(const void *types, int32_t i) {
    return replyTypeWord(static_cast<const uint16_t *>(types)[i]);
}

uint16_t widthWordAt(const void *sizes, int32_t i) {
    return static_cast<uint16_t>(static_cast<const int32_t *>(sizes)[i] & 0xFFFF);
}

ReplyBuilder *startBuilder(ReplyBuilder *builder, ServerRequest *request) {
    *builder = ReplyBuilder{};
    builder->state = 1;
    builder->capacity = kReplyBufferSize;
    builder->used = static_cast<int16_t>(requestInt(request, OFFSET_USED_LENGTH));
    builder->request = request;
    return builder;
}

int32_t fillReply(ReplyBuilder *builder, ServerRequest *request, const ResultSet *set, ReplyKind kind) {
    uint8_t *buffer = static_cast<uint8_t *>(requestPointer(request, OFFSET_BUFFER));
    if (!set || !buffer || request->attached != 1) return STATUS_FAILURE;
    ReplyBufferHeader header{static_cast<uint16_t>(set->count), kind, 0};
    std::memcpy(buffer, &header, sizeof header);
    int32_t bytes = 0;
    int32_t items = 0;
    int32_t status = reply_fill(builder, &bytes, &items, kReplyHeaderSize, set, kind == REPLY_DESCRIPTION);
    header.items = static_cast<uint16_t>(items);
    std::memcpy(bufferOf(builder), &header, sizeof header);
    builder->state = 0;
    return status;
}

} // namespace

uint16_t replyTypeWord(uint16_t resultSetType) {
    uint16_t word;
    switch (resultSetType & 0x7FFF) {
    case VALUE_DECIMAL:
        word = REPLY_TYPE_DECIMAL;
        break;
    case VALUE_DATE:
        word = REPLY_TYPE_DATE;
        break;
    case VALUE_INTEGER:
        word = REPLY_TYPE_INTEGER;
        break;
    default:
        word = REPLY_TYPE_TEXT;
        break;
    }
    return static_cast<uint16_t>(word | (resultSetType & kNullableBit));
}

int32_t reply_putStrings(ReplyBuilder *builder, int32_t *position, char *const *texts, int32_t n,
                         int32_t *items) {
    for (int32_t i = 0; i < n; ++i) {
        const char *text = texts[i] ? texts[i] : "";
        size_t length = std::strlen(text);
        if (length >= static_cast<size_t>(kReplyMaxSize)) return replyTooLong();
        int32_t needed = static_cast<int32_t>(length) + 1;
        int32_t status = ensureRoom(builder, *position, needed, needed);
        if (status != STATUS_OK) return status;
        std::memcpy(bufferOf(builder) + *position, text, static_cast<size_t>(needed));
        addUsed(builder, position, needed);
        ++*items;
    }
    return STATUS_OK;
}

int32_t reply_putTypes(ReplyBuilder *builder, int32_t *position, const uint16_t *types, int32_t n,
                       int32_t *items) {
    if (*position % 2 != 0) {
        int32_t status = ensureRoom(builder, *position, 1, kReplyBufferSize);
        if (status != STATUS_OK) return status;
        bufferOf(builder)[*position] = 0;
        addUsed(builder, position, 1);
    }
    return putWords(builder, position, n, items, typeWordAt, types);
}

int32_t reply_putWidths(ReplyBuilder *builder, int32_t *position, const int32_t *sizes, int32_t n,
                        int32_t *items) {
    return putWords(builder, position, n, items, widthWordAt, sizes);
}

int32_t reply_fill(ReplyBuilder *builder, int32_t *bytes, int32_t *items, int32_t position,
                   const ResultSet *set, int describe) {
    int32_t start = position;
    int32_t status = STATUS_OK;
    *items = 0;
    if (describe) {
        builder->phase = PHASE_NAMES;
        status = reply_putStrings(builder, &position, set->names, set->count, items);
        if (status == STATUS_OK) {
            builder->phase = PHASE_TYPES;
            status = reply_putTypes(builder, &position, set->types, set->count, items);
        }
        if (status == STATUS_OK) {
            builder->phase = PHASE_WIDTHS;
            status = reply_putWidths(builder, &position, set->sizes, set->count, items);
        }
    } else {
        builder->phase = PHASE_VALUES;
        status = reply_putStrings(builder, &position, set->values, set->count, items);
    }
    if (status == STATUS_OK) builder->phase = PHASE_DONE;
    *bytes = position - start;
    return status;
}

uint8_t *reply_attachNew(ServerRequest *request, int32_t length) {
    auto *buffer = static_cast<uint8_t *>(dlmSystem_apxCalloc(1, kReplyBufferSize));
    if (!buffer) return nullptr;
    request->length = length;
    request->attached = 1;
    request->attachedSize = kReplyBufferSize;
    setRequestInt(request, OFFSET_USED_LENGTH, kReplyHeaderSize);
    setRequestPointer(request, OFFSET_BUFFER, buffer);
    return buffer;
}

int32_t reply_fillDescription(ServerRequest *request, const ResultSet *set) {
    return fillReply(startBuilder(&descriptionBuilder, request), request, set, REPLY_DESCRIPTION);
}

int32_t reply_fillRow(ServerRequest *request, const ResultSet *set) {
    ReplyBuilder *builder = startBuilder(&rowBuilder, request);
    builder->fetchArgument = static_cast<int16_t>(requestInt(request, OFFSET_FETCH_ARGUMENT));
    return fillReply(builder, request, set, REPLY_ROW);
}

int32_t extmain_freeReplyBuffer(ServerRequest *request) {
    if (request->attached != 1) return 0;
    switch (request->code) {
    case DS_DescribeTable:
    case DS_ProcessStatement:
    case DS_OpenCursor:
    case DS_FetchRow:
    case DS_AdditionalRequest:
        dlmSystem_apxFree(requestPointer(request, OFFSET_BUFFER));
        setRequestPointer(request, OFFSET_BUFFER, nullptr);
        setRequestInt(request, OFFSET_USED_LENGTH, 0);
        request->attached = 0;
        request->attachedSize = 0;
        return 0;
    default:
        return STATUS_FAILURE;
    }
}

} // namespace dbserver
