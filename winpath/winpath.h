/* Resolves file names written for a platform whose separators are '/' and
 * '\' and whose names match without regard to case onto this file system. */
#ifndef WINPATH_H
#define WINPATH_H

#include <string>

namespace winpath {

// True for '/' and '\'.
bool isSeparator(char c);

// The name with every '\' turned into '/'.
std::string normalizeSeparators(const std::string &name);

// Finds the existing file or directory that `name` means: each component
// is taken as it is when it exists, else the first directory entry that
// equals it without regard to case. Returns true and the real path.
bool resolveExisting(const std::string &name, std::string &real);

// Like resolveExisting for all components but the last, which is kept as
// given when no entry matches it: the name a new file should be created
// under. False when the directory part does not exist.
bool resolveForCreate(const std::string &name, std::string &real);

} // namespace winpath

#endif
