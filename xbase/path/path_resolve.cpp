// Case-insensitive, two-separator path resolution over POSIX directories.
#include "path/path_resolve.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

namespace xbase {
namespace {

// Finds real files for names written with either separator and in any letter case. resolve()
// splits a name into components and walks them from the left, letting findEntry() replace each
// with the spelling on disk, so a later lookup searches the directory already found.
// resolveExisting() and resolveForCreate() differ only in whether the last component may be
// missing. companionPath() uses the same lookup for a file beside a table, and the name helpers
// work on the text alone.
bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool pathExists(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// An empty dir stands for the current directory and must stay empty: adding a slash would turn a
// relative name into one from the root.
std::string joinPath(const std::string &dir, const std::string &entry) {
  if (dir.empty()) return entry;
  if (dir.back() == '/') return dir + entry;
  return dir + "/" + entry;
}

// The entry of `dir` that is `component` exactly, else ignoring case.
std::optional<std::string> findEntry(const std::string &dir, const std::string &component) {
  if (component == "." || component == "..") return component;
  // The exact spelling wins, so Calls.dbf and calls.dbf can exist side by side and each be
  // reached. The directory is read only when this fails.
  if (pathExists(joinPath(dir, component))) return component;
  DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  // If several entries differ only in case, the first one readdir returns is taken; that order
  // isn't sorted.
  while (struct dirent *e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, component.c_str()) == 0) {
      found = std::string(e->d_name);
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Runs of separators and trailing ones yield no empty parts: "dir\\sub//a.dbf" gives dir, sub,
// a.dbf.
std::vector<std::string> splitComponents(const std::string &name) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : name) {
    if (isSeparator(c)) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::optional<std::string> resolve(const std::string &name, bool keepMissingLast) {
  if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
  std::vector<std::string> parts = splitComponents(name);
  if (parts.empty()) return std::nullopt;
  // The split drops a leading separator, so it is restored here to keep the path absolute.
  std::string path = isSeparator(name[0]) ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    std::optional<std::string> entry = findEntry(path, parts[i]);
    if (!entry) {
      // Only the last component may be missing, and it is then kept as written. A missing
      // directory fails in both modes.
      if (!(keepMissingLast && i + 1 == parts.size())) return std::nullopt;
      entry = parts[i];
    }
    path = joinPath(path, *entry);
  }
  return path;
}

}  // namespace

std::optional<std::string> resolveExisting(const std::string &name) { return resolve(name, false); }

std::optional<std::string> resolveForCreate(const std::string &name) { return resolve(name, true); }

std::string directoryOf(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last dot counts, so a.b.dbf gives a.b. A leading dot starts no extension: .dbf stays
// .dbf.
std::string baseNameOf(const std::string &path) {
  std::string file = fileNameOf(path);
  size_t dot = file.find_last_of('.');
  return (dot == std::string::npos || dot == 0) ? file : file.substr(0, dot);
}

bool hasExtension(const std::string &name) {
  std::string file = fileNameOf(name);
  size_t dot = file.find_last_of('.');
  return dot != std::string::npos && dot != 0;
}

std::string companionPath(const std::string &path, const std::string &ext, bool *exists) {
  std::string dir = directoryOf(path);
  std::string base = baseNameOf(path);
  std::string wanted = base + "." + ext;
  std::optional<std::string> entry = findEntry(dir, wanted);
  // A directory entry can be listed and still fail stat, such as a link to a missing target; it
  // counts as not existing.
  if (entry && pathExists(joinPath(dir, *entry))) {
    if (exists) *exists = true;
    return joinPath(dir, *entry);
  }
  if (exists) *exists = false;
  // Follow the case of the table's own extension: calls.DBF gets calls.FPT.
  std::string file = fileNameOf(path);
  size_t dot = file.find_last_of('.');
  // The first letter of the extension decides for all of it: .Dbf gives an upper-case one. Without
  // an extension the result is lower case.
  bool upper = dot != std::string::npos && dot + 1 < file.size() &&
               std::isupper(static_cast<unsigned char>(file[dot + 1]));
  std::string newExt = ext;
  for (char &c : newExt)
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
  return joinPath(dir, base + "." + newExt);
}

}  // namespace xbase
