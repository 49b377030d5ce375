/* Stands in for the resource writer until it is merged: the output
 * position of the output stream (none is opened yet), type rows kept in a
 * list, entries counted. */
#include <cstring>
#include <deque>
#include <string>

#include <cstdio>

#include "driver/compile_output.h"
#include "rsc/rsc_writer.h"

namespace rescomp {

namespace {
std::deque<RscTypeRow> rows;
RscTypeRow *dataDefRow = nullptr;
} // namespace

int32_t rscOut_tell() {
    DumpStream *stream = compile_outputStream();
    return stream ? stream->fileOffset + static_cast<int32_t>(stream->used) : 0;
}
void rscOut_seek(int mode, int32_t offset) {
    DumpStream *stream = compile_outputStream();
    if (!stream) return;
    dumpstream_flush(stream);
    std::fseek(stream->file, offset, mode == 2 ? SEEK_END : SEEK_SET);
    stream->fileOffset = static_cast<int32_t>(std::ftell(stream->file));
}

RscTypeRow *addType(uint32_t typeId) {
    rows.push_back(RscTypeRow{});
    rows.back().list.typeId = typeId;
    return &rows.back();
}

void addTypeEntry(RscTypeRow *row, int32_t, uint32_t, uint32_t, char *alias) {
    if (row) row->list.entryCount += 1;
    if (alias && row && row->list.typeId != 0x64446566u) alias[0] = '\0';
}

RscTypeRow *rscTypes_dataDefRow() {
    if (!dataDefRow) dataDefRow = addType(0x64446566u);
    return dataDefRow;
}
void rscTypes_forgetDataDefRow() {
    dataDefRow = nullptr;
    rows.clear();
}

} // namespace rescomp
