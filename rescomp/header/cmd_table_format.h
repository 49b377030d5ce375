/* The layout of a compiled command table as the host's load delivers it
 * (32-bit values native): a 4-byte number of entries, then the entries,
 * each starting at a multiple of 4 from the first. Entries of type 'CmdX'
 * (ExtCmdTableEntry) are number, sub-table id, flags (bits 0-5 class, bit 8
 * REQ), name length and the name; entries of every other command-table type
 * (CmdTableEntry) are number, flags (bits 0-7 sub-table id, bits 8-13
 * class, bit 16 REQ), name length and the name. The length counts the
 * terminating zero. The emitter reads tables only through this reader,
 * which checks every field against the loaded size. */
#ifndef RESCOMP_HEADER_CMD_TABLE_FORMAT_H
#define RESCOMP_HEADER_CMD_TABLE_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace rescomp {

// The class id of extended command tables, 'CmdX'.
constexpr uint32_t kExtCmdTableClass = 0x436D6458;

// Offsets from the table.
constexpr size_t kCmdTableEntryCountAt = 0;
constexpr size_t kCmdTableFirstEntryAt = 4;
// Offsets from an ExtCmdTableEntry.
constexpr size_t kExtEntryNumberAt = 0;
constexpr size_t kExtEntrySubTableAt = 4;
constexpr size_t kExtEntryFlagsAt = 8;
constexpr size_t kExtEntryNameLengthAt = 12;
constexpr size_t kExtEntryNameAt = 16;
// Offsets from a CmdTableEntry.
constexpr size_t kEntryNumberAt = 0;
constexpr size_t kEntryFlagsAt = 4;
constexpr size_t kEntryNameLengthAt = 8;
constexpr size_t kEntryNameAt = 12;
// Flag bits.
constexpr uint32_t kExtFlagsClassMask = 0x3F;
constexpr uint32_t kExtFlagsRequired = 0x100;
constexpr uint32_t kFlagsSubTableMask = 0xFF;
constexpr unsigned kFlagsClassShift = 8;
constexpr uint32_t kFlagsClassMask = 0x3F;
constexpr uint32_t kFlagsRequired = 0x10000;

// One entry, decoded. name points into the loaded table (nameLength bytes,
// the first zero among them ending the text).
struct CmdTableEntry {
    int32_t number;
    int32_t subTableId; // 0 for none
    uint32_t commandClass;
    bool requiresInput; // the REQ bit
    const char *name;
    size_t nameLength; // bytes before the terminating zero
};

// A loaded table and the reader's position in it.
struct CmdTableReader {
    const unsigned char *bytes;
    size_t size;
    bool extended; // 'CmdX' entries
    uint32_t entryCount;
    uint32_t entriesRead;
    size_t offset; // of the next entry
};

// Starts reading a loaded table of `size` bytes. False when the bytes
// cannot hold the entry count.
bool cmdTable_begin(CmdTableReader &reader, const void *bytes, size_t size, bool extended);

// Results of cmdTable_next.
enum CmdTableStep { CMD_TABLE_ENTRY, CMD_TABLE_END, CMD_TABLE_DAMAGED };

// Decodes the next entry. CMD_TABLE_END after the last one;
// CMD_TABLE_DAMAGED when an entry, its name or its terminating zero lies
// outside the loaded bytes (or the name length is 0).
CmdTableStep cmdTable_next(CmdTableReader &reader, CmdTableEntry &entry);

} // namespace rescomp

#endif
