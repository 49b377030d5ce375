/* Stands in for the resource writer, the value writer and the alias pragma
 * until they are merged: nothing is written (the position stays 0), type
 * rows are kept in a list, string constants are recorded in the sourcer
 * database with their escapes left as written. */
#include <cstring>
#include <deque>
#include <string>

#include "data/value_writer.h"
#include "pragma/pragmas.h"
#include "rsc/rsc_writer.h"
#include "sourcer/compile_hooks.h"

namespace rescomp {

namespace {
std::deque<RscTypeRow> rows;
RscTypeRow *dataDefRow = nullptr;
std::string pendingAlias;
} // namespace

int32_t rscOut_tell() { return 0; }
void rscOut_seek(int, int32_t) {}
void rscOut_writeValue(const void *, int32_t, const TypeNode *) {}
void rscOut_writeByte(int) {}
void rscOut_writeZeros(int32_t) {}

int32_t rscOut_writeString(const char *tokenText, int32_t maxLength) {
    std::string text = tokenText ? tokenText : "";
    if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
    sourcer::sourcer_resetText();
    int32_t count = static_cast<int32_t>(text.size());
    if (maxLength == -1 || count < maxLength) {
        text.push_back('\0');
        ++count;
    }
    sourcer::sourcer_appendText(text.data(), static_cast<int32_t>(text.size()));
    sourcer::sourcer_noteValue(0, 1, nullptr);
    return count > 0 ? count : 1;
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
    pendingAlias.clear();
}

void pragma_alias(const char *text) {
    std::string t = text ? text : "";
    if (t.size() >= 2 && t.front() == '"') t = t.substr(1, t.size() - 2);
    pendingAlias = t;
}
const char *pragma_pendingAlias() { return pendingAlias.c_str(); }
void pragma_clearPendingAlias() { pendingAlias.clear(); }

} // namespace rescomp
