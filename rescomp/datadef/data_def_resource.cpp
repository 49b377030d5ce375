/* Writing a resource class's 'dDef' resource: the padded start, the count
 * patched little-endian after the entries, the directory entry; the block
 * name of the class; the messages of the data definitions. */
#include <cstdio>

#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "data/data_props.h"
#include "datadef/data_def_entries.h"
#include "datadef/data_defs.h"
#include "parse/type_layout.h"
#include "rsc/rsc_writer.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {

// A byte a character constant holds raw: printable, not a quote or a
// backslash.
bool isPlainConstantByte(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7f && byte != '\'' && byte != '"' && byte != '\\';
}

// "'abcd'" from the class id, the highest byte first; other bytes as
// three-digit octal escapes. name holds at least 19 characters.
void blockNameOf(uint32_t classId, char *name, size_t size) {
    size_t at = 0;
    name[at++] = '\'';
    for (int shift = 24; shift >= 0; shift -= 8) {
        unsigned char byte = static_cast<unsigned char>(classId >> shift);
        if (isPlainConstantByte(byte))
            name[at++] = static_cast<char>(byte);
        else
            at += static_cast<size_t>(std::snprintf(name + at, size - at, "\\%03o", byte));
    }
    name[at++] = '\'';
    name[at] = '\0';
}

// Padding; a longAlign pragma can ask for more than a few bytes.
void writeZeros(int32_t count) {
    static const unsigned char zeros[16] = {};
    for (; count > 0; count -= static_cast<int32_t>(sizeof zeros))
        rscOut_writeBytes(zeros, static_cast<uint32_t>(count < 16 ? count : 16));
}

void writeLittleEndianCount(int32_t count) {
    uint32_t bits = static_cast<uint32_t>(count);
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    rscOut_writeBytes(bytes, sizeof bytes);
}

} // namespace

void dataDef_reportError(const char *message) {
    messageBufferAppend("%s(%d): %s\n", diag_currentFileName(), diag_currentLine(), message);
}

int dataDef_forResourceClass(const SymbolDecl *decl, uint32_t classId, TypeNode *substitute, bool arrayFlag,
                             bool text) {
    char blockName[24];
    blockNameOf(classId, blockName, sizeof blockName);
    TypeNode *type = substitute ? substitute : decl->type;
    int status = dataDef_generate(type, true, arrayFlag, blockName, text);
    if (text) std::fflush(stdout);
    return status;
}

int rscCompile_writeDataDef(SymbolDecl *decl, uint32_t classId) {
    if (dataFormat_currentFormat() == DATA_FORMAT_OLD_LAYOUT) return 0;
    if (decl == nullptr || decl->type == nullptr) return 0;
    RscTypeRow *row = rscTypes_dataDefRow();
    writeZeros(type_paddingTo(rscOut_tell(), type_longAlignment()));
    int32_t start = rscOut_tell();
    writeLittleEndianCount(0);
    if (dataDef_forResourceClass(decl, classId, nullptr, false, compileSettings.dataDefsAsText) != 0)
        return 1;
    int32_t size = rscOut_tell() - start;
    // The count is written under the pc row's properties; the properties
    // and the format number in force come back afterwards.
    DataFormatRecord saved;
    dataFormat_saveProps(saved.props);
    saved.formatNumber = dataFormat_currentFormat();
    dataFormat_usePacked();
    rscOut_seek(0, start);
    writeLittleEndianCount((size - DATADEF_COUNT_SIZE) / DATADEF_ENTRY_SIZE);
    dataFormat_setProps(saved);
    rscOut_seek(2, 0);
    addTypeEntry(row, static_cast<int32_t>(classId), static_cast<uint32_t>(start),
                 static_cast<uint32_t>(size), nullptr);
    return 0;
}

} // namespace rescomp
