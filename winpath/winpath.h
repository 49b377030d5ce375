/* Resolves file names written for a platform whose separators are '/' and
 * '\' and whose names match without regard to case onto this file system.
 * The host library and the xBase engine both find their files through it;
 * it knows nothing of what the files hold. */
#ifndef WINPATH_H
#define WINPATH_H

#include <string>

namespace winpath {

// True for '/' and '\'.
bool isSeparator(char c);

// The name with every '\' turned into '/'.
std::string normalizeSeparators(const std::string &name);

// `entry` appended to `directory` ("" for the current one) with one '/'.
std::string joinPath(const std::string &directory, const std::string &entry);

// The entry of `directory` ("" for the current one) that `component` names:
// the component as written when that exists, else the first entry that
// equals it without regard to case. False when there is none.
bool findEntry(const std::string &directory, const std::string &component, std::string &entry);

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
