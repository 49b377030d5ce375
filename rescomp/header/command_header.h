/* The command-number header: after a compile without errors (-h or -ho
 * with -o), the command tables of the finished resource file, read back
 * through the host, become a C header with one #define of a CMD_ number
 * per command. The driver calls it; it reads the file only through the
 * host's resource calls. */
#ifndef RESCOMP_HEADER_COMMAND_HEADER_H
#define RESCOMP_HEADER_COMMAND_HEADER_H

#include <cstdint>

namespace rescomp {

// Writes headerFile from the command tables of resourceFile, whose classes
// are collected from this compile's symbol table. Returns 0 (also when a
// single table failed part way), -1 when there is no command-table class or
// a file cannot be opened or created, -116 when memory runs out, or a
// failing host query's result. Messages go to the message buffer without a
// line end; the caller completes the line.
int cmdHeader_generate(const char *resourceFile, const char *headerFile);

// The same with the command-table classes given directly (classCount ids
// at classIds), for callers without a compile's symbol table.
int cmdHeader_generateForClasses(const char *resourceFile, const char *headerFile, const uint32_t *classIds,
                                 int classCount);

} // namespace rescomp

#endif
