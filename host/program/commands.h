/* The host program's commands. Each takes the arguments after its name
 * and returns the process exit status. */
#ifndef HOST_PROGRAM_COMMANDS_H
#define HOST_PROGRAM_COMMANDS_H

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

int runMkresCommand(const CommandArgs &args);
int runProfileCommand(const CommandArgs &args);
int runSmoothCommand(const CommandArgs &args);
int runSourcerCommand(const CommandArgs &args);
int runSqlCommand(const CommandArgs &args);

#endif
