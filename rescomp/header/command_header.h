/* The command-number header: after a compile without errors (-h or -ho
 * with -o), the command tables of the finished resource file, read back
 * through the host, become a C header with one #define of a CMD_ number
 * per command. */
#ifndef RESCOMP_HEADER_COMMAND_HEADER_H
#define RESCOMP_HEADER_COMMAND_HEADER_H

namespace rescomp {

// Writes headerFile from the command tables of resourceFile. Returns 0 (also
// when a single table failed part way), -1 when there is no command-table
// class or a file cannot be opened or created, -116 when memory runs out,
// or a failing host query's result. Messages go to the message buffer
// without a line end; the caller completes the line.
int cmdHeader_generate(const char *resourceFile, const char *headerFile);

} // namespace rescomp

#endif
