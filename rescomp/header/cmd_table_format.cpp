/* Reading the entries of a loaded command table, every field checked
 * against the loaded size. */
#include "header/cmd_table_format.h"

#include <cstring>

namespace rescomp {

namespace {

uint32_t wordAt(const unsigned char *bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

} // namespace

bool cmdTable_begin(CmdTableReader &reader, const void *bytes, size_t size, bool extended) {
    reader = CmdTableReader{
        static_cast<const unsigned char *>(bytes), size, extended, 0, 0, kCmdTableFirstEntryAt};
    if (!bytes || size < kCmdTableFirstEntryAt) return false;
    reader.entryCount = wordAt(reader.bytes, kCmdTableEntryCountAt);
    return true;
}

CmdTableStep cmdTable_next(CmdTableReader &reader, CmdTableEntry &entry) {
    if (reader.entriesRead >= reader.entryCount) return CMD_TABLE_END;
    size_t fixed = reader.extended ? kExtEntryNameAt : kEntryNameAt;
    size_t at = reader.offset;
    if (at > reader.size || reader.size - at < fixed) return CMD_TABLE_DAMAGED;
    uint32_t number, nameLength;
    if (reader.extended) {
        uint32_t flags = wordAt(reader.bytes, at + kExtEntryFlagsAt);
        number = wordAt(reader.bytes, at + kExtEntryNumberAt);
        entry.subTableId = static_cast<int32_t>(wordAt(reader.bytes, at + kExtEntrySubTableAt));
        entry.commandClass = flags & kExtFlagsClassMask;
        entry.requiresInput = (flags & kExtFlagsRequired) != 0;
        nameLength = wordAt(reader.bytes, at + kExtEntryNameLengthAt);
    } else {
        uint32_t flags = wordAt(reader.bytes, at + kEntryFlagsAt);
        number = wordAt(reader.bytes, at + kEntryNumberAt);
        entry.subTableId = static_cast<int32_t>(flags & kFlagsSubTableMask);
        entry.commandClass = (flags >> kFlagsClassShift) & kFlagsClassMask;
        entry.requiresInput = (flags & kFlagsRequired) != 0;
        nameLength = wordAt(reader.bytes, at + kEntryNameLengthAt);
    }
    size_t nameAt = at + fixed;
    if (nameLength == 0 || nameLength > reader.size - nameAt) return CMD_TABLE_DAMAGED;
    const char *name = reinterpret_cast<const char *>(reader.bytes + nameAt);
    const void *zero = std::memchr(name, 0, nameLength);
    if (!zero) return CMD_TABLE_DAMAGED;
    entry.number = static_cast<int32_t>(number);
    entry.name = name;
    entry.nameLength = static_cast<size_t>(static_cast<const char *>(zero) - name);
    // The next entry: past the name, rounded up to a multiple of 4 from the
    // first entry (which is itself at 4). May lie past the end; the next
    // call reports that.
    size_t next = nameAt + nameLength;
    reader.offset = next + ((4 - (next & 3)) & 3);
    reader.entriesRead++;
    return CMD_TABLE_ENTRY;
}

} // namespace rescomp
