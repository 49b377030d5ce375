/* Output streams: a small buffered stream over a C-runtime file, through
 * which the resource file is written. Every write reports the stream
 * position at which its bytes begin, which is how the resource writer
 * learns the file offsets of resources and tables. A stream without a file
 * of its own spills to a temporary file. At most 7 streams exist at a time
 * (a module-wide table filled in creation order), all closed by
 * dumpstream_closeAll at the end of a compile. Write and spill failures are
 * counted errors of the compile (library_error). */
#ifndef RESCOMP_SUPPORT_DUMP_STREAM_H
#define RESCOMP_SUPPORT_DUMP_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace rescomp {

enum { DUMPSTREAM_TABLE_SIZE = 7 };

struct DumpStream {
    FILE *file;      // null until opened or spilled
    uint8_t *buffer; // capacity bytes, C-runtime heap
    uint8_t *position;
    int32_t fileOffset; // stream position of the buffer's first byte
    uint32_t capacity;
    uint32_t used;
};

// A stream with an empty buffer and no file; null when the buffer cannot
// be had, capacity is 0 or all 7 records are in use.
DumpStream *dumpstream_create(uint32_t capacity);
// Opens path (host naming, support/file_open.h) with fopen's mode and keeps
// it as the stream's file; the C-runtime stream or null.
FILE *dumpstream_open(DumpStream *stream, const char *path, const char *mode);
// The stream position at which the data begins (file offset + used before
// the write), or -1 after an error.
int dumpstream_write(uint32_t count, const void *data, DumpStream *stream);
// Writes the buffered bytes; the file offset becomes the file's position.
// 0, or -1 after a short write (the buffer stays as it was).
int dumpstream_flush(DumpStream *stream);
// Closes the stream's file, which it no longer refers to afterwards; the
// buffer stays. 0, or fclose's failure.
int dumpstream_closeFile(DumpStream *stream);
// Frees every created stream's buffer and closes its file; the table is
// empty again.
void dumpstream_closeAll();
// Flushes, seeks the file to its start, sets the offset to 0 and refills
// the buffer from the file; 0, or -1.
int dumpstream_rewind(DumpStream *stream);
// Copies up to count bytes out of the buffer, refilling it from the file
// whenever it is empty; the number of bytes copied.
uint32_t dumpstream_read(uint32_t count, void *out, DumpStream *stream);
// Streams created and not yet closed.
int dumpstream_liveCount();

} // namespace rescomp

#endif
