// Table, memo and index file names over winpath's resolution: the engine's
// rules for names (no embedded NUL, at least one component), the parts of a
// name and the companion files beside a table. Opens no file itself.
#include "path/file_names.h"

#include <sys/stat.h>

#include <cctype>

#include "winpath.h"

namespace xbase {
namespace {

bool pathExists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A name the engine resolves at all: not empty, no NUL inside, and at least
// one component besides separators.
bool isResolvableName(const std::string &name) {
    return name.find('\0') == std::string::npos && name.find_first_not_of("/\\") != std::string::npos;
}

} // namespace

std::optional<std::string> resolveExisting(const std::string &name) {
    std::string real;
    if (!isResolvableName(name) || !winpath::resolveExisting(name, real)) return std::nullopt;
    return real;
}

std::optional<std::string> resolveForCreate(const std::string &name) {
    std::string real;
    if (!isResolvableName(name) || !winpath::resolveForCreate(name, real)) return std::nullopt;
    return real;
}

std::string pathForMessage(const std::string &name) {
    if (auto real = resolveExisting(name)) return *real;
    if (auto created = resolveForCreate(name)) return *created;
    return winpath::normalizeSeparators(name);
}

std::string directoryOf(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string fileNameOf(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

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
    std::string entry;
    if (winpath::findEntry(dir, wanted, entry) && pathExists(winpath::joinPath(dir, entry))) {
        if (exists) *exists = true;
        return winpath::joinPath(dir, entry);
    }
    if (exists) *exists = false;
    // Follow the case of the table's own extension: calls.DBF gets calls.FPT.
    std::string file = fileNameOf(path);
    size_t dot = file.find_last_of('.');
    bool upper = dot != std::string::npos && dot + 1 < file.size() &&
                 std::isupper(static_cast<unsigned char>(file[dot + 1]));
    std::string newExt = ext;
    for (char &c : newExt)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return winpath::joinPath(dir, base + "." + newExt);
}

} // namespace xbase
