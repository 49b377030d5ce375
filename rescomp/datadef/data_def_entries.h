/* The DataDefEntry format and its two outputs: four 32-bit values per entry
 * (written little-endian into the resource data), or with -zs one line of
 * C text on standard output. Holds the entry codes, member flags, the
 * names of codes and byte-order attributes in the text, the alignment
 * codes of alignment classes, and the block header and trailer of the
 * text. The record's layout and values are the host's too (apx_datadef.h).
 * The walk (data_def_walk.cpp) decides what to emit; this file only
 * formats it and knows nothing of types. */
#ifndef RESCOMP_DATADEF_DATA_DEF_ENTRIES_H
#define RESCOMP_DATADEF_DATA_DEF_ENTRIES_H

#include <cstdint>

#include "apx_datadef.h"

namespace rescomp {

// The entry codes and member flags of the shared record (apx_datadef.h),
// under the names the -zs text prints for them.
enum : int32_t {
    DTYPE_CHAR = rsc::kDataDefChar,
    DTYPE_SHORT = rsc::kDataDefShort,
    DTYPE_LONG = rsc::kDataDefLong,
    DTYPE_DOUBLE = rsc::kDataDefDouble,
    DTYPE_ARRAY = rsc::kDataDefArray,
    DTYPE_STRUCT = rsc::kDataDefStruct,
    DTYPE_ENDSTRUCT = rsc::kDataDefEndStruct
};
enum : int32_t { DATADEF_ARRAYMEM = rsc::kMemberInArray, DATADEF_FIRSTMEM = rsc::kMemberFirst };
inline int32_t dataDef_sAlign(int32_t alignCode) {
    return static_cast<int32_t>(rsc::memberStructAlign(static_cast<uint32_t>(alignCode)));
}

enum : int32_t {
    DATADEF_COUNT_SIZE = rsc::kDataDefCountSize,
    DATADEF_ENTRY_SIZE = rsc::kDataDefEntrySize,
    DATADEF_FAILED = 0x8000 // what a generation that could not finish returns
};

// Alignment code of an alignment class: 1 -> 1, 2 -> 2, 4 -> 3, 8 -> 4,
// anything else 0.
int32_t dataDef_alignCode(int alignClass);

// Where the entries go: the resource data, or the text on standard output.
struct DataDefOutput {
    bool text;
};

// A scalar entry {code, alignment, attribute, flags}; firstMemClass is the
// alignment class given with FIRSTMEM (0: no FIRSTMEM).
void dataDef_emitScalar(const DataDefOutput &out, int32_t code, int32_t alignment, int32_t attribute,
                        int firstMemClass, bool arrayMember, const char *name);
// An array entry {5, 0, count, entryCount}; the name is printed only on the
// first level of an array (nested levels pass null).
void dataDef_emitArray(const DataDefOutput &out, int32_t count, int32_t entryCount, const char *name);
void dataDef_emitStructStart(const DataDefOutput &out, int32_t alignment, int alignClass);
void dataDef_emitStructEnd(const DataDefOutput &out, int32_t alignment, int firstScalarClass, int alignClass,
                           bool topLevel);

// Text only: the block header ("DataDefBlock %s = " with the tag comment)
// and the trailer ("};" and the DataSize line when size is not 0).
void dataDef_printBlockHeader(const char *blockName, const char *tagName);
void dataDef_printBlockTrailer(const char *blockName, int32_t size);

} // namespace rescomp

#endif
