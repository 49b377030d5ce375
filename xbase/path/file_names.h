// The engine's file names: finding a table's file and its companions (memo,
// production index) the way the target platform would, and the parts of a
// name. Resolution itself is winpath's; this adds the engine's rules.
//
// Every file the engine opens or creates is named through here, so
// "dir\CALLS.DBF" finds dir/calls.dbf and calls.dbf finds calls.FPT beside
// it. It knows nothing of what the files hold.
#ifndef XBASE_PATH_FILE_NAMES_H
#define XBASE_PATH_FILE_NAMES_H

#include <optional>
#include <string>

namespace xbase {

// The real path of an existing file, or nothing when some component is
// missing. Each component is tried as written, then without regard to case.
// A name with no component (empty, or separators only) names no file.
std::optional<std::string> resolveExisting(const std::string &name);

// The path to create: directories resolved as above; the last component is
// the existing entry that matches it without regard to case, else as written.
// Nothing when a directory is missing.
std::optional<std::string> resolveForCreate(const std::string &name);

// The path an error message names for a file the engine tried: the real
// path when the file exists, else the path it would be created under (the
// directories resolved), else the name with '/' separators.
std::string pathForMessage(const std::string &name);

// Parts of a resolved path.
std::string directoryOf(const std::string &path); // "" or ending in '/'
std::string fileNameOf(const std::string &path);  // after the last separator
std::string baseNameOf(const std::string &path);  // file name without extension
bool hasExtension(const std::string &name);       // in the last component

// The file beside `path` with the same base name and extension `ext`
// (without dot), found without regard to case; when there is none, the name
// it would get (extension in the case of the table's own extension).
std::string companionPath(const std::string &path, const std::string &ext, bool *exists);

} // namespace xbase

#endif
