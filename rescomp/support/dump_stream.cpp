/* The output streams: the table of 7, buffered writes with spills, flush,
 * rewind and read-back, and closing all at the end of a compile. Files are
 * written through the host's fwrite, as the target's C library is the
 * host's. */
#include "support/dump_stream.h"

#include <climits>
#include <cstring>

#include "apx_cruntime.h"
#include "support/file_open.h"
#include "support/library_reports.h"
#include "support/runtime_heap.h"

namespace rescomp {

namespace {

// Slots are handed out in order and given back only together, by dumpstream_closeAll.
DumpStream streams[DUMPSTREAM_TABLE_SIZE];
int streamCount = 0;

const char kWriteError[] = "Error writing dumpstream information to file";

// Also turns down a pointer kept from before dumpstream_closeAll, until its slot is handed out
// again.
bool isCreated(const DumpStream *stream) {
    return stream && stream >= streams && stream < streams + streamCount && stream->buffer;
}

// Writes the whole full buffer out; false after an error (reported).
bool spill(DumpStream *stream) {
    // The temporary file is made only at the first spill, so a stream that fits its buffer and has
    // no opened file stays in memory.
    if (!stream->file) {
        stream->file = std::tmpfile();
        if (!stream->file) {
            library_error("Unable to open file for dumpstream information");
            return false;
        }
    }
    // The second test keeps fileOffset within int32: with a capacity of 4096, an offset above
    // 2147479551 is an error. The cast holds because dumpstream_create limits the capacity to
    // INT32_MAX.
    if (apxC_fwrite(stream->buffer, 1, stream->capacity, stream->file) != stream->capacity ||
        stream->fileOffset > INT32_MAX - static_cast<int32_t>(stream->capacity)) {
        library_error(kWriteError);
        return false;
    }
    stream->fileOffset += static_cast<int32_t>(stream->capacity);
    stream->position = stream->buffer;
    stream->used = 0;
    return true;
}

} // namespace

DumpStream *dumpstream_create(uint32_t capacity) {
    if (capacity == 0 || capacity > INT32_MAX || streamCount == DUMPSTREAM_TABLE_SIZE) return nullptr;
    auto *buffer = static_cast<uint8_t *>(runtimeAllocate(capacity));
    if (!buffer) return nullptr;
    DumpStream &stream = streams[streamCount++];
    stream = DumpStream{nullptr, buffer, buffer, 0, capacity, 0};
    return &stream;
}

FILE *dumpstream_open(DumpStream *stream, const char *path, const char *mode) {
    if (!isCreated(stream)) return nullptr;
    FILE *file = file_open(path, mode);
    // A failed open leaves the stream's present file in place.
    if (file) stream->file = file;
    return file;
}

int dumpstream_write(uint32_t count, const void *data, DumpStream *stream) {
    if (!isCreated(stream) || (count && !data)) return -1;
    if (static_cast<uint32_t>(INT32_MAX - stream->fileOffset) < stream->used) return -1;
    // The result is the stream position of the first byte written: offset 4096 with 10 bytes
    // buffered gives 4106.
    int start = stream->fileOffset + static_cast<int32_t>(stream->used);
    auto *bytes = static_cast<const uint8_t *>(data);
    while (count > 0) {
        // Spills only when another byte needs room, so an exactly full buffer stays in memory.
        // With capacity 8 and 6 bytes used, writing 5 copies 2, spills 8 and copies 3. After a
        // failed spill, part of the data may already have been taken.
        if (stream->used == stream->capacity && !spill(stream)) return -1;
        uint32_t room = stream->capacity - stream->used;
        uint32_t piece = count < room ? count : room;
        std::memcpy(stream->position, bytes, piece);
        stream->position += piece;
        stream->used += piece;
        bytes += piece;
        count -= piece;
    }
    return start;
}

int dumpstream_flush(DumpStream *stream) {
    // Without a file this succeeds and leaves the bytes in the buffer.
    if (!isCreated(stream) || !stream->file) return 0;
    if (stream->used && apxC_fwrite(stream->buffer, 1, stream->used, stream->file) != stream->used) {
        library_error(kWriteError);
        return -1;
    }
    // The offset is read back from the file itself, so that later write positions count from where
    // the file really stands.
    long at = std::ftell(stream->file);
    stream->fileOffset = at >= 0 && at <= INT32_MAX ? static_cast<int32_t>(at) : stream->fileOffset;
    stream->used = 0;
    stream->position = stream->buffer;
    return 0;
}

// Does not flush: buffered bytes reach the file only if dumpstream_flush ran first. The slot and
// its buffer stay in use.
int dumpstream_closeFile(DumpStream *stream) {
    if (!isCreated(stream) || !stream->file) return 0;
    int result = std::fclose(stream->file);
    stream->file = nullptr;
    return result;
}

// Drops bytes still buffered, so streams whose contents matter must be flushed before. Stream
// pointers handed out earlier become invalid.
void dumpstream_closeAll() {
    for (int i = 0; i < streamCount; ++i) {
        DumpStream &stream = streams[i];
        if (stream.file) std::fclose(stream.file);
        runtimeFree(stream.buffer);
        stream = DumpStream{};
    }
    streamCount = 0;
}

int dumpstream_rewind(DumpStream *stream) {
    if (!isCreated(stream) || !stream->file) return -1;
    // The buffer is about to be overwritten by the read below, so its bytes must reach the file
    // first. The seek that follows is also what C requires between writing and reading one file.
    if (dumpstream_flush(stream) != 0) return -1;
    if (std::fseek(stream->file, 0, SEEK_SET) != 0) {
        apxC_fprintf(stderr, "%s", "Error seeking to beginning of dumpstream file.\n");
        return -1;
    }
    // From here on the stream is in reading state: fileOffset is where the buffer starts in the
    // file, used is the number of bytes loaded and position is the next byte to hand out.
    stream->fileOffset = 0;
    stream->used = static_cast<uint32_t>(std::fread(stream->buffer, 1, stream->capacity, stream->file));
    stream->position = stream->buffer;
    return 0;
}

uint32_t dumpstream_read(uint32_t count, void *out, DumpStream *stream) {
    if (!isCreated(stream) || !out) return 0;
    auto *bytes = static_cast<uint8_t *>(out);
    uint32_t copied = 0;
    while (copied < count) {
        uint32_t left = static_cast<uint32_t>(stream->buffer + stream->used - stream->position);
        if (left == 0) {
            if (!stream->file) break;
            // Moves the offset past the finished buffer before refilling. With capacity 4 and a
            // rewound 10-byte file, reading 6 copies 4, refills at offset 4 and copies 2 more.
            stream->fileOffset += static_cast<int32_t>(stream->used);
            stream->used =
                static_cast<uint32_t>(std::fread(stream->buffer, 1, stream->capacity, stream->file));
            stream->position = stream->buffer;
            // Nothing more could be read, so the caller gets a count below the one it asked for.
            if (stream->used == 0) break;
            continue;
        }
        uint32_t piece = count - copied < left ? count - copied : left;
        std::memcpy(bytes + copied, stream->position, piece);
        stream->position += piece;
        copied += piece;
    }
    return copied;
}

// Counts streams whose file was closed as well, since closing a file does not free the slot.
int dumpstream_liveCount() { return streamCount; }

} // namespace rescomp
