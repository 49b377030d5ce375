/* Emitting DataDefEntry records: into the resource data as four 32-bit
 * little-endian values (whatever the target's byte order), or as the -zs
 * C text on the process's standard output. */
#include "datadef/data_def_entries.h"

#include <cstdio>

#include "rsc/rsc_writer.h"

namespace rescomp {

namespace {

const char *codeName(int32_t code) {
    switch (code) {
    case DTYPE_CHAR:
        return "DTYPE_CHAR";
    case DTYPE_SHORT:
        return "DTYPE_SHORT";
    case DTYPE_LONG:
        return "DTYPE_LONG";
    case DTYPE_DOUBLE:
        return "DTYPE_DOUBLE";
    default:
        return "";
    }
}

const char *const kShortAttributes[] = {"ATTR_S_LE", "ATTR_S_BE"};
const char *const kLongAttributes[] = {"ATTR_L_LE", "ATTR_L_ME", "ATTR_L_BE"};
const char *const kDoubleAttributes[] = {"ATTR_D_LE", "ATTR_D_BE", "ATTR_D_VD"};

// The attribute's name for an entry of this code; null when it has none
// (the value is then printed as a number).
const char *attributeName(int32_t code, int32_t attribute) {
    if (attribute < 0) return nullptr;
    switch (code) {
    case DTYPE_SHORT:
        return attribute < 2 ? kShortAttributes[attribute] : nullptr;
    case DTYPE_LONG:
        return attribute < 3 ? kLongAttributes[attribute] : nullptr;
    case DTYPE_DOUBLE:
        return attribute < 3 ? kDoubleAttributes[attribute] : nullptr;
    default:
        return nullptr;
    }
}

// One 32-bit value, lowest byte first.
void writeValue(int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    rscOut_writeBytes(bytes, sizeof bytes);
}

void writeEntry(int32_t code, int32_t second, int32_t third, int32_t fourth) {
    writeValue(code);
    writeValue(second);
    writeValue(third);
    writeValue(fourth);
}

const char *orEmpty(const char *name) { return name ? name : ""; }

} // namespace

int32_t dataDef_alignCode(int alignClass) {
    switch (alignClass) {
    case 1:
        return DTYPE_CHAR;
    case 2:
        return DTYPE_SHORT;
    case 4:
        return DTYPE_LONG;
    case 8:
        return DTYPE_DOUBLE;
    default:
        return 0;
    }
}

void dataDef_emitScalar(const DataDefOutput &out, int32_t code, int32_t alignment, int32_t attribute,
                        int firstMemClass, bool arrayMember, const char *name) {
    int32_t firstCode = dataDef_alignCode(firstMemClass);
    if (!out.text) {
        int32_t flags = arrayMember ? DATADEF_ARRAYMEM : 0;
        if (firstMemClass != 0) flags |= DATADEF_FIRSTMEM | dataDef_sAlign(firstCode);
        writeEntry(code, alignment, attribute, flags);
        return;
    }
    std::printf("    {%s,\t%d,\t", codeName(code), alignment);
    const char *attributeText = attributeName(code, attribute);
    if (attributeText)
        std::printf("%s,\t", attributeText);
    else
        std::printf("%d,\t", attribute);
    if (firstMemClass != 0) std::printf("FIRSTMEM | S_ALIGN(%s) ", codeName(firstCode));
    if (arrayMember) std::printf("%sARRAYMEM", firstMemClass != 0 ? "| " : "");
    std::printf("%s}, \t/*  %s  */\n", firstMemClass != 0 || arrayMember ? "" : "0", orEmpty(name));
}

void dataDef_emitArray(const DataDefOutput &out, int32_t count, int32_t entryCount, const char *name) {
    if (!out.text) {
        writeEntry(DTYPE_ARRAY, 0, count, entryCount);
        return;
    }
    if (name)
        std::printf("    {%s,\t%d,\t%d,\t\t\t%d}, \t/*  %s  */\n", "DTYPE_ARRAY", 0, count, entryCount, name);
    else
        std::printf("    {%s,\t%d,\t%d,\t\t\t%d},\n", "DTYPE_ARRAY", 0, count, entryCount);
}

void dataDef_emitStructStart(const DataDefOutput &out, int32_t alignment, int alignClass) {
    int32_t classCode = dataDef_alignCode(alignClass);
    if (!out.text) {
        writeEntry(DTYPE_STRUCT, alignment, 0, classCode);
        return;
    }
    std::printf("    {DTYPE_STRUCT,\t%d,\t0,\t%s},\n", alignment, codeName(classCode));
}

void dataDef_emitStructEnd(const DataDefOutput &out, int32_t alignment, int firstScalarClass, int alignClass,
                           bool topLevel) {
    int32_t firstCode = dataDef_alignCode(firstScalarClass);
    int32_t classCode = dataDef_alignCode(alignClass);
    if (!out.text) {
        writeEntry(DTYPE_ENDSTRUCT, alignment, firstCode, classCode);
        return;
    }
    std::printf("    {DTYPE_ENDSTRUCT,\t%d,\t%s,\t%s}%s", alignment, codeName(firstCode), codeName(classCode),
                topLevel ? "\n" : ",\n");
}

void dataDef_printBlockHeader(const char *blockName, const char *tagName) {
    std::printf("DataDefBlock %s = ", blockName);
    if (tagName)
        std::printf("/*    %s %s    */\n", "struct", tagName);
    else
        std::printf("\n");
    std::printf("{\n");
}

void dataDef_printBlockTrailer(const char *blockName, int32_t size) {
    std::printf("};\n\n");
    if (size != 0) std::printf("DataSize %s = { %d }; \n\n\n", blockName, size);
}

} // namespace rescomp
