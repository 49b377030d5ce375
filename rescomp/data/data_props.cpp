/* The target's data properties: the platform table, the current properties
 * and format number with their one pushed copy, the data-property pragmas,
 * and the propagation of alignments and byte orders into the built-in type
 * nodes. */
#include "data/data_props.h"

#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"
#include "parse/type_nodes.h"

namespace rescomp {

namespace {

// Alignments char, short, long, int, float, double; orders short, long, double.
constexpr DataFormatRecord kFourX{{1, 2, 4, 4, 4, 8, 0, 0, 0}, 0};
constexpr DataFormatRecord kPc{{1, 1, 1, 1, 1, 1, 0, 0, 0}, 1};
constexpr DataFormatRecord kMac{{1, 2, 2, 2, 2, 2, 1, 2, 1}, 3};
constexpr DataFormatRecord kClipper{{1, 2, 4, 4, 4, 8, 0, 0, 0}, 2};
constexpr DataFormatRecord kClipperEv{{1, 2, 4, 4, 4, 8, 0, 0, 0}, 20};
constexpr DataFormatRecord kClipperX{{1, 2, 4, 4, 4, 8, 0, 0, 0}, 21};
constexpr DataFormatRecord kSparc{{1, 2, 4, 4, 4, 8, 1, 2, 1}, 4};
constexpr DataFormatRecord kHp700{{1, 2, 4, 4, 4, 8, 1, 2, 1}, 6};
constexpr DataFormatRecord kVax{{1, 1, 1, 1, 1, 1, 0, 0, 2}, 5};
constexpr DataFormatRecord kRs6000{{1, 2, 4, 4, 4, 4, 1, 2, 1}, 9};
constexpr DataFormatRecord kWinNT{{1, 2, 4, 4, 4, 8, 0, 0, 0}, 10};
constexpr DataFormatRecord kNative{{1, 2, 4, 4, 4, 8, 0, 0, 0}, 10};
constexpr DataFormatRecord kPackedLittleEndian{{1, 1, 1, 1, 1, 1, 0, 0, 0}, 1};
constexpr DataFormatRecord kSgiMips{{1, 2, 4, 4, 4, 8, 1, 2, 1}, 7};
constexpr DataFormatRecord kSolarisX86{{1, 2, 4, 4, 4, 4, 0, 0, 0}, 12};
constexpr DataFormatRecord kPowerMac{{1, 2, 4, 4, 4, 4, 1, 2, 1}, 14};
constexpr DataFormatRecord kOs2X86{{1, 2, 4, 4, 4, 8, 0, 0, 0}, 16};

// The largest alignment the type nodes hold (an 8-bit field) that the
// padding arithmetic, which needs a power of two, accepts.
constexpr long kLargestAlignment = 128;

struct CurrentFormat {
    DataProps props = kNative.props;
    int32_t formatNumber = kNative.formatNumber;
    DataProps pushed{};
    bool isPushed = false;
};
CurrentFormat current;

void applyAlignments() {
    const DataProps &p = current.props;
    type_applyAlignments(TypeAlignments{p.charAlign, p.shortAlign, p.longAlign, p.floatAlign, p.doubleAlign});
}

void applyByteOrders() {
    const DataProps &p = current.props;
    type_applyByteOrders(TypeByteOrders{p.shortOrder, p.longOrder, p.doubleOrder});
}

// The size a byte-order pragma selects: the whole rest after blanks must
// be one of the words; an empty rest selects all three.
struct OrderSelection {
    bool shortSize, longSize, doubleSize;
};

OrderSelection selectSizes(const char *rest) {
    while (*rest == ' ' || *rest == '\t') ++rest;
    if (*rest == '\0') return {true, true, true};
    return {std::strcmp(rest, "short") == 0, std::strcmp(rest, "long") == 0,
            std::strcmp(rest, "double") == 0};
}

void pragmaLittleEndian(const char *rest, const void *) {
    OrderSelection sizes = selectSizes(rest);
    if (sizes.shortSize) current.props.shortOrder = ORDER_LITTLE;
    if (sizes.longSize) current.props.longOrder = ORDER_LITTLE;
    if (sizes.doubleSize) current.props.doubleOrder = ORDER_LITTLE;
    applyByteOrders();
}

void pragmaBigEndian(const char *rest, const void *) {
    OrderSelection sizes = selectSizes(rest);
    if (sizes.shortSize) current.props.shortOrder = ORDER_SHORT_BIG;
    if (sizes.longSize) current.props.longOrder = ORDER_LONG_BIG;
    if (sizes.doubleSize) current.props.doubleOrder = ORDER_DOUBLE_BIG;
    applyByteOrders();
}

void pragmaMiddleEndian(const char *, const void *) {
    current.props.longOrder = ORDER_LONG_MIDDLE;
    applyByteOrders();
}

void pragmaVaxdDoubles(const char *, const void *) {
    current.props.doubleOrder = ORDER_DOUBLE_VAXD;
    applyByteOrders();
}

// The decimal argument of an alignment pragma: missing or not positive
// counts as 1; a value that is not a power of two up to 128 is ignored
// with a warning (false).
bool alignmentArgument(const char *rest, int32_t &alignment) {
    while (*rest == ' ' || *rest == '\t') ++rest;
    char *end = nullptr;
    long value = std::strtol(rest, &end, 10);
    if (end == rest || value < 1) value = 1;
    if (value > kLargestAlignment || (value & (value - 1)) != 0) {
        diag_warning("#pragma directive ignored.", diag_currentLine());
        return false;
    }
    alignment = static_cast<int32_t>(value);
    return true;
}

template <int32_t DataProps::*Field>
void pragmaAlign(const char *rest, const void *) {
    int32_t alignment;
    if (!alignmentArgument(rest, alignment)) return;
    current.props.*Field = alignment;
    applyAlignments();
}

void pragmaPushDataProps(const char *, const void *) {
    if (current.isPushed) {
        diag_warning("Data properties cannot be pushed again", diag_currentLine());
        return;
    }
    dataFormat_saveProps(current.pushed);
    current.isPushed = true;
}

void pragmaPopDataProps(const char *, const void *) {
    if (!current.isPushed) {
        diag_warning("There are no pushed properties to be popped", diag_currentLine());
        return;
    }
    dataFormat_restoreProps(current.pushed);
    current.isPushed = false;
}

} // namespace

const NameTableRow dataFormat_platformTable[] = {
    {"4x", dataFormat_selectPlatform, &kFourX},
    {"4xData", dataFormat_selectPlatform, &kFourX},
    {"pc", dataFormat_selectPlatform, &kPc},
    {"pcData", dataFormat_selectPlatform, &kPc},
    {"mac", dataFormat_selectPlatform, &kMac},
    {"macData", dataFormat_selectPlatform, &kMac},
    {"clipper", dataFormat_selectPlatform, &kClipper},
    {"clipperData", dataFormat_selectPlatform, &kClipper},
    {"clipperEv", dataFormat_selectPlatform, &kClipperEv},
    {"clipperX", dataFormat_selectPlatform, &kClipperX},
    {"sparc", dataFormat_selectPlatform, &kSparc},
    {"sparcData", dataFormat_selectPlatform, &kSparc},
    {"hp700", dataFormat_selectPlatform, &kHp700},
    {"hp700Data", dataFormat_selectPlatform, &kHp700},
    {"vax", dataFormat_selectPlatform, &kVax},
    {"vaxData", dataFormat_selectPlatform, &kVax},
    {"rs6000", dataFormat_selectPlatform, &kRs6000},
    {"rs6000Data", dataFormat_selectPlatform, &kRs6000},
    {"winNT", dataFormat_selectPlatform, &kWinNT},
    {"winNTData", dataFormat_selectPlatform, &kWinNT},
    {"native", dataFormat_selectPlatform, &kNative},
    {"nativeData", dataFormat_selectPlatform, &kNative},
    {"packedLittleEndian", dataFormat_selectPlatform, &kPackedLittleEndian},
    {"packedLittleEndianData", dataFormat_selectPlatform, &kPackedLittleEndian},
    {"sgimips", dataFormat_selectPlatform, &kSgiMips},
    {"sgimipsData", dataFormat_selectPlatform, &kSgiMips},
    {"SolarisX86", dataFormat_selectPlatform, &kSolarisX86},
    {"SolarisX86Data", dataFormat_selectPlatform, &kSolarisX86},
    {"powerMac", dataFormat_selectPlatform, &kPowerMac},
    {"powerMacData", dataFormat_selectPlatform, &kPowerMac},
    {"os2x86", dataFormat_selectPlatform, &kOs2X86},
    {"os2x86Data", dataFormat_selectPlatform, &kOs2X86},
    {nullptr, nullptr, nullptr},
};

const NameTableRow dataFormat_propertyPragmas[] = {
    {"littleEndian", pragmaLittleEndian, nullptr},
    {"middleEndian", pragmaMiddleEndian, nullptr},
    {"bigEndian", pragmaBigEndian, nullptr},
    {"vaxdDoubles", pragmaVaxdDoubles, nullptr},
    {"charAlign", pragmaAlign<&DataProps::charAlign>, nullptr},
    {"shortAlign", pragmaAlign<&DataProps::shortAlign>, nullptr},
    {"longAlign", pragmaAlign<&DataProps::longAlign>, nullptr},
    {"intAlign", pragmaAlign<&DataProps::intAlign>, nullptr},
    {"floatAlign", pragmaAlign<&DataProps::floatAlign>, nullptr},
    {"doubleAlign", pragmaAlign<&DataProps::doubleAlign>, nullptr},
    {"pushDataProps", pragmaPushDataProps, nullptr},
    {"popDataProps", pragmaPopDataProps, nullptr},
    {nullptr, nullptr, nullptr},
};

void dataFormat_resetForCompile() {
    current = CurrentFormat{};
    applyAlignments();
    applyByteOrders();
}

void dataFormat_selectPlatform(const char *, const void *record) {
    if (record) dataFormat_setProps(*static_cast<const DataFormatRecord *>(record));
}

void dataFormat_setProps(const DataFormatRecord &record) {
    current.props = record.props;
    applyAlignments();
    applyByteOrders();
    current.formatNumber = record.formatNumber;
}

const DataProps &dataFormat_currentProps() { return current.props; }
int32_t dataFormat_currentFormat() { return current.formatNumber; }
int32_t dataFormat_longOrder() { return current.props.longOrder; }

const DataProps *dataFormat_propsOf(int32_t formatNumber) {
    for (const NameTableRow *row = dataFormat_platformTable; row->name; ++row) {
        const auto *record = static_cast<const DataFormatRecord *>(row->argument);
        if (record->formatNumber == formatNumber) return &record->props;
    }
    return nullptr;
}

const char *dataFormat_platformName(int32_t formatNumber) {
    for (const NameTableRow *row = dataFormat_platformTable; row->name; ++row)
        if (static_cast<const DataFormatRecord *>(row->argument)->formatNumber == formatNumber)
            return row->name;
    return "not recognized";
}

int32_t dataFormat_formatNumber(const char *platformName) {
    if (!platformName) return DATA_FORMAT_NATIVE;
    for (const NameTableRow *row = dataFormat_platformTable; row->name; ++row)
        if (std::strcmp(row->name, platformName) == 0)
            return static_cast<const DataFormatRecord *>(row->argument)->formatNumber;
    return DATA_FORMAT_NATIVE;
}

void dataFormat_saveProps(DataProps &saved) { saved = current.props; }

void dataFormat_restoreProps(const DataProps &saved) {
    current.props = saved;
    applyAlignments();
    applyByteOrders();
}

void dataFormat_usePacked() { dataFormat_setProps(kPc); }

int dataFormat_typeAlignment(int kind) {
    const DataProps &p = current.props;
    switch (kind) {
    case KIND_CHAR:
    case KIND_UCHAR:
        return p.charAlign;
    case KIND_SHORT:
    case KIND_USHORT:
    case KIND_BITFIELD16:
        return p.shortAlign;
    case KIND_LONG:
    case KIND_ULONG:
    case KIND_POINTER:
    case KIND_VOID:
    case KIND_BITFIELD32:
    case KIND_FUNCTION:
        return p.longAlign;
    case KIND_DOUBLE:
        return p.doubleAlign;
    default:
        return 0;
    }
}

int dataFormat_typeByteOrder(int kind) {
    const DataProps &p = current.props;
    switch (kind) {
    case KIND_SHORT:
    case KIND_USHORT:
        return p.shortOrder;
    case KIND_LONG:
    case KIND_ULONG:
    case KIND_VOID:
    case KIND_FUNCTION:
        return p.longOrder;
    case KIND_DOUBLE:
        return p.doubleOrder;
    default:
        return 0;
    }
}

} // namespace rescomp
