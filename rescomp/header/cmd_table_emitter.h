/* Emitting one command table of an open resource file as #define lines:
 * the entry numbers of the path packed into one value (shifts 24, 16, 8, 4
 * and 0 for levels 1 to 5), the macro name from the upper-cased entry
 * names, the command class by name, sub-tables followed to five levels.
 * The generator calls it for the first resource of each command-table
 * class; tables of type 'CmdX' and other types keep separate levels. */
#ifndef RESCOMP_HEADER_CMD_TABLE_EMITTER_H
#define RESCOMP_HEADER_CMD_TABLE_EMITTER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "apx_types.h"

namespace rescomp {

// Result of a table that failed part way (nest level, a sub-table that
// cannot be loaded or does not fit its bytes, the entry limit).
constexpr int kCmdTableFailed = 0x8000;

// Nesting level and current value of one kind of table.
struct CmdNesting {
    int level;
    uint32_t value;
};

// Entries one header visits at most. Sub-tables are followed from every
// entry, so a few wide tables that name each other as sub-tables (a
// damaged file) would otherwise take time and space of the fifth power of
// their width; real headers stay far below.
constexpr uint32_t kMaxEntriesPerHeader = 1u << 20;

// What one header's emission shares across its tables.
struct CmdHeaderOutput {
    RscFileHandle file;
    FILE *header;
    bool writeRequiredEntries; // false with -c or the pragma suppressREQCmds
    CmdNesting extended;       // 'CmdX' tables
    CmdNesting plain;          // every other command-table type
    uint32_t entriesLeft;      // starts at kMaxEntriesPerHeader
    bool limitReported;        // the limit's message is printed once
};

// The name of a command class: 1 to 27 by the table of class names, any
// other number as "class %d" (written into `scratch`, which must hold 16).
const char *cmdHeader_className(uint32_t commandClass, char *scratch);

// Emits table (type, id) with the parent's class and the macro-name prefix.
// Returns 0, or kCmdTableFailed; either way the table's nesting level and
// current value are back to what they were.
int cmdHeader_emitTable(CmdHeaderOutput &output, uint32_t type, int32_t id, uint32_t parentClass,
                        const std::string &prefix);

} // namespace rescomp

#endif
