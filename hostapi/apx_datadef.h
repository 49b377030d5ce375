/* The data-definition resource ('dDef', resource id = the described type
 * id) of resource files outside format 0: the resource compiler writes one
 * per resource class, the host reads it to convert the class's resources to
 * its native layout on load. All values 32-bit little-endian whatever the
 * target:
 *   0  entryCount n
 *   4  n entries (DataDefEntry, 16 bytes each), in walk order:
 *        scalar        {code 1..4, alignment, attribute, member flags}
 *        array         {kDataDefArray, 0, element count (0 = open), entries of one element}
 *        struct start  {kDataDefStruct, alignment, 0, alignment code}
 *        struct end    {kDataDefEndStruct, alignment, first scalar's code, alignment code}
 *   An open array is preceded by the long entry of its count word; an array
 *   entry is followed by its element (a further array entry, a struct or a
 *   scalar); a struct's members lie between its start and end entries. */
#ifndef APX_DATADEF_H
#define APX_DATADEF_H

#include <cstddef>
#include <cstdint>

namespace rsc {

struct DataDefEntry {
    uint32_t code;   // 0: kDataDefChar...kDataDefEndStruct
    uint32_t second; // 4: alignment (0 for an array)
    uint32_t third;  // 8: attribute, element count, or a code
    uint32_t fourth; // 12: member flags, entries of one element, or a code
};
static_assert(sizeof(DataDefEntry) == 16);
static_assert(offsetof(DataDefEntry, second) == 4);
static_assert(offsetof(DataDefEntry, third) == 8);
static_assert(offsetof(DataDefEntry, fourth) == 12);

constexpr uint32_t kDataDefCountSize = 4;
constexpr uint32_t kDataDefEntrySize = sizeof(DataDefEntry);

// Entry codes; the scalar codes double as alignment codes (char 1, short 2,
// long 4, double 8 bytes of natural alignment; 0 for any other).
enum DataDefCode : uint32_t {
    kDataDefChar = 1,
    kDataDefShort = 2,
    kDataDefLong = 3,
    kDataDefDouble = 4,
    kDataDefArray = 5,
    kDataDefStruct = 7,
    kDataDefEndStruct = 8
};

// Attributes of scalar entries: the byte order of the member's bytes.
enum DataDefAttribute : uint32_t {
    kAttrLittleEndian = 0, // every kind
    kAttrShortBig = 1,
    kAttrLongMiddle = 1, // 16-bit halves most significant first, each little-endian
    kAttrLongBig = 2,
    kAttrDoubleBig = 1,
    kAttrDoubleVaxD = 2 // VAX D_floating: four 16-bit words most significant first, each little-endian
};

// Member flags of scalar entries.
constexpr uint32_t kMemberInArray = 1; // ARRAYMEM
constexpr uint32_t kMemberFirst = 2;   // FIRSTMEM, with the struct's alignment code in S_ALIGN
constexpr uint32_t memberStructAlign(uint32_t alignCode) { return alignCode * 4; }
constexpr uint32_t memberStructAlignCode(uint32_t flags) { return flags / 4; }

} // namespace rsc

#endif
