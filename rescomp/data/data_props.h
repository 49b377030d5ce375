/* Data properties of the target: the alignment of each scalar class and the
 * byte order of 16-, 32- and 64-bit values in the resource data, with the
 * format number that names the file's layout to the host. Holds the
 * current properties and format number (module-wide, "native" at every
 * compile start), the one pushed copy, the platform table and the
 * data-property pragmas, and keeps the built-in type nodes current.
 * The driver (-f, start-up), the pragma dispatcher, the resource writer
 * (header fields at open) and the data definitions use it; it knows
 * nothing of files. */
#ifndef RESCOMP_DATA_DATA_PROPS_H
#define RESCOMP_DATA_DATA_PROPS_H

#include <cstddef>
#include <cstdint>

#include "data/name_table.h"

namespace rescomp {

// Byte-order codes, per size class.
enum : int32_t {
    ORDER_LITTLE = 0,      // every class
    ORDER_SHORT_BIG = 1,   // short
    ORDER_LONG_MIDDLE = 1, // long: 16-bit halves most significant first, each little-endian
    ORDER_LONG_BIG = 2,    // long
    ORDER_DOUBLE_BIG = 1,  // double
    ORDER_DOUBLE_VAXD = 2  // double: VAX D_floating
};

// Nine signed 32-bit values, in the order the resource file header keeps
// them (offset 92 of the header, 36 bytes, little-endian).
struct DataProps {
    int32_t charAlign;
    int32_t shortAlign;
    int32_t longAlign;
    int32_t intAlign;   // kept and written to the header; no type takes it
    int32_t floatAlign; // kept and written to the header; no type takes it ("float" is the double node)
    int32_t doubleAlign;
    int32_t shortOrder;  // 0 little, 1 big
    int32_t longOrder;   // 0 little, 1 middle, 2 big
    int32_t doubleOrder; // 0 little, 1 big, 2 VAX-D
};
static_assert(sizeof(DataProps) == 36, "DataProps is nine 32-bit values");
// Nine int32_t in a row, so the record reads as the header's array of nine.
static_assert(offsetof(DataProps, shortAlign) == 4 && offsetof(DataProps, doubleAlign) == 20 &&
                  offsetof(DataProps, doubleOrder) == 32,
              "DataProps holds its values in header order"); // tree-check: not-a-boundary-offset

struct DataFormatRecord {
    DataProps props;
    int32_t formatNumber; // 0: the older file layout; any other: the format 5 layout
};

enum { DATA_FORMAT_NATIVE = 10, DATA_FORMAT_OLD_LAYOUT = 0 };

// The platform table: 32 rows (name, dataFormat_selectPlatform, the row's
// DataFormatRecord), ended by a null row. The driver dispatches -f and the
// start-up word "native" (length 2) through it; #pragma searches it last.
extern const NameTableRow dataFormat_platformTable[];
// The data-property pragma table (littleEndian .. popDataProps), argument 0.
extern const NameTableRow dataFormat_propertyPragmas[];

// At every compile start: no pushed properties; then the driver selects
// "native" through the platform table.
void dataFormat_resetForCompile();

// The platform rows' handler: makes the record (argument) current.
void dataFormat_selectPlatform(const char *rest, const void *record);
// Copies the record's properties in, applies alignments then byte orders to
// the built-in types, and makes its format number current.
void dataFormat_setProps(const DataFormatRecord &record);

// The current properties and format number.
const DataProps &dataFormat_currentProps();
int32_t dataFormat_currentFormat();
int32_t dataFormat_longOrder();

// The properties of the first platform row with this format number, or
// null. The resource writer puts them into the header at open and fixes
// the file's layout there (format 0 or not); later platform pragmas change
// only the current properties and format number.
const DataProps *dataFormat_propsOf(int32_t formatNumber);
// Platform name of a format number ("not recognized" when none) and format
// number of a platform name (exact name; DATA_FORMAT_NATIVE when none).
const char *dataFormat_platformName(int32_t formatNumber);
int32_t dataFormat_formatNumber(const char *platformName);

// Copy the current properties out / back in (restoring applies alignments
// and byte orders again; the format number is not part of it).
void dataFormat_saveProps(DataProps &saved);
void dataFormat_restoreProps(const DataProps &saved);
// Makes the pc row current (all alignments 1, little-endian, format 1); the
// data definitions use it between save and restore.
void dataFormat_usePacked();

// Alignment in bytes and byte-order code of a scalar type kind under the
// current properties (0 for kinds without one).
int dataFormat_typeAlignment(int kind);
int dataFormat_typeByteOrder(int kind);

} // namespace rescomp

#endif
