/* Which resource classes are command tables: the classes whose declared
 * type is an array of (or pointer to) a struct tagged __cmdentry__ or
 * __extcommandentry__, found by walking the compile's symbol table. The
 * header generator uses the list; it knows nothing of the file. */
#ifndef RESCOMP_HEADER_CMD_TABLE_CLASSES_H
#define RESCOMP_HEADER_CMD_TABLE_CLASSES_H

#include <cstdint>
#include <vector>

namespace rescomp {

// The class ids of this compile's command-table classes, every one of them
// (no upper limit), in the symbol table's order.
std::vector<uint32_t> cmdHeader_collectCmdTableClasses();

} // namespace rescomp

#endif
