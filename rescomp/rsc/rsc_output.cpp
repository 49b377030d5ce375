/* The resource file's output side: the position every writer writes
 * through, the header written when the output opens, and its rewrite for a
 * version or an identification text at the finish. The type table and the
 * directory are in type_table.cpp. */
#include <climits>
#include <cstddef>
#include <cstring>

#include "apx_cruntime.h"
#include "base/compile_exit.h"
#include "base/compile_output.h"
#include "base/compile_settings.h"
#include "rsc/rsc_writer.h"
#include "support/library_reports.h"

namespace rescomp {

namespace {

// Writes go through a buffered stream whose logical position is the file offset of its buffer plus
// the bytes waiting in it, and the tell, seek and overwrite functions all rest on that sum.
// Opening the output puts a complete header in front of everything else. The final rewrite works
// on the file directly instead, so the stream has to be flushed before it.
enum { DATA_PROP_COUNT = sizeof(rsc::FileHeader::dataProps) / sizeof(rsc::FileHeader::dataProps[0]) };

const char kSeekError[] = "Error during file seek.";

// Positions the file of the output for a rewrite in place.
void seekFile(FILE *file, long offset) {
    if (std::fseek(file, offset, SEEK_SET) != 0) compile_fatal(kSeekError);
}

// The identification text as it goes into the header: without its quotes
// (blanks after a closing quote dropped with it), at most the field less
// the end mark.
size_t identTextSpan(const char *ident, const char **start) {
    // The result is a span inside ident and is not terminated, so the length must be used with it.
    // For a quoted Abc followed by two blanks, start points at A and the length is 3.
    size_t length = std::strlen(ident);
    if (length && ident[0] == '"') {
        ++ident;
        --length;
        while (length && (ident[length - 1] == ' ' || ident[length - 1] == '\t')) --length;
        if (length && ident[length - 1] == '"') --length;
    }
    *start = ident;
    // One byte of the field is held back for the end mark.
    return length < rsc::kHeaderTextSize - 1 ? length : rsc::kHeaderTextSize - 1;
}

} // namespace

int32_t rscOut_tell() {
    DumpStream *stream = compileSettings.writeOutput ? compile_outputStream() : nullptr;
    // With a buffer that starts at offset 1000 and holds 20 bytes, the result is 1020.
    return stream ? stream->fileOffset + static_cast<int32_t>(stream->used) : 0;
}

void rscOut_seek(int mode, int32_t offset) {
    if (!compileSettings.writeOutput) return;
    DumpStream *stream = compile_outputStream();
    // The flush must come before the seek, or the buffered bytes would land at the new position.
    if (!stream || dumpstream_flush(stream) != 0 || std::fseek(stream->file, offset, mode) != 0)
        compile_fatal(kSeekError);
    // The offset is read back because with mode 2 it depends on the file's length.
    long at = std::ftell(stream->file);
    if (at < 0 || at > INT32_MAX) compile_fatal(kSeekError);
    stream->fileOffset = static_cast<int32_t>(at);
}

bool rscOut_overwriteBuffered(int32_t position, const void *bytes, uint32_t count) {
    DumpStream *stream = compileSettings.writeOutput ? compile_outputStream() : nullptr;
    if (!stream || position < stream->fileOffset) return false;
    auto start = static_cast<uint32_t>(position - stream->fileOffset);
    // Comparing with the space left avoids an overflow in start + count. With 50 bytes buffered
    // and start 40, a count of 10 fits and 11 is refused.
    if (start > stream->used || count > stream->used - start) return false;
    std::memcpy(stream->buffer + start, bytes, count);
    return true;
}

void rscOut_writeBytes(const void *bytes, uint32_t count) {
    if (!compileSettings.writeOutput || count == 0) return;
    DumpStream *stream = compile_outputStream();
    if (stream) dumpstream_write(count, bytes, stream);
}

void rscOut_buildHeader(rsc::FileHeader &header, int32_t formatNumber, const int32_t *dataProps) {
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.text, rsc::kSignatureText, sizeof rsc::kSignatureText - 1);
    // The end mark takes the place of the string's terminator, which is not copied.
    header.text[sizeof rsc::kSignatureText - 1] = rsc::kHeaderTextEnd;
    header.fileVersion = rsc::kFileVersion;
    header.version = 0;
    bool format0 = formatNumber == 0;
    header.magic = format0 ? rsc::kMagicFormat0 : rsc::kMagicFormatN;
    header.formatNumber = static_cast<uint32_t>(formatNumber);
    header.hasDataProps = format0 ? 0 : 1;
    if (!format0 && dataProps)
        for (int i = 0; i < DATA_PROP_COUNT; ++i) header.dataProps[i] = static_cast<uint32_t>(dataProps[i]);
}

void compile_openOutputFile(int32_t formatNumber, const int32_t *dataProps) {
    // The two failure cases do not fall through, because compile_fatal does not return.
    switch (compile_openOutput()) {
    case COMPILE_OUTPUT_NO_STREAM:
        compile_fatal("unable to open dumpstream.");
    case COMPILE_OUTPUT_NO_FILE:
        compile_fatal("unable to open output file.");
    case COMPILE_OUTPUT_OPENED:
        break;
    }
    rsc::FileHeader header;
    rscOut_buildHeader(header, formatNumber, dataProps);
    rscOut_writeBytes(&header, sizeof header);
}

void compile_rewriteHeader(FILE *file) {
    if (!file) return;
    if (compileSettings.headerVersion == 0 && compileSettings.identText[0] == 0) return;
    rsc::FileHeader header;
    seekFile(file, offsetof(rsc::FileHeader, text));
    // The whole header is read back so that fields filled in since the opening survive the
    // rewrite.
    if (std::fread(&header, 1, sizeof header, file) != sizeof header) {
        library_error("Error reading the resource file header back");
        return;
    }
    if (compileSettings.headerVersion != 0)
        header.version = static_cast<uint32_t>(compileSettings.headerVersion);
    if (compileSettings.identText[0] != 0) {
        const char *text;
        size_t length = identTextSpan(compileSettings.identText, &text);
        // Clearing the field first keeps the tail of the standard text from showing behind a
        // shorter one.
        std::memset(header.text, 0, sizeof header.text);
        std::memcpy(header.text, text, length);
        if (length) header.text[length] = rsc::kHeaderTextEnd;
    }
    // The read moved the position past the header, and C requires a positioning call between
    // reading and writing the same stream.
    seekFile(file, offsetof(rsc::FileHeader, text));
    if (apxC_fwrite(&header, 1, sizeof header, file) != sizeof header || std::fflush(file) != 0)
        library_error("Error writing dumpstream information to file");
}

} // namespace rescomp
