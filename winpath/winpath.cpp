/* Case-insensitive, two-separator path resolution over POSIX directories:
 * splits a name at either separator and finds each component on disk. Used
 * by the host library and the xBase engine; it opens no file itself. */
#include "winpath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace winpath {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string normalizeSeparators(const std::string &name) {
    std::string out = name;
    for (char &c : out)
        if (c == '\\') c = '/';
    return out;
}

// An empty directory adds no separator, which keeps a relative name relative. Only a trailing '/'
// is recognized, so a directory ending in '\' would get a '/' as well.
std::string joinPath(const std::string &directory, const std::string &entry) {
    if (directory.empty()) return entry;
    if (directory.back() == '/') return directory + entry;
    return directory + "/" + entry;
}

namespace {

// Any stat failure counts as absent, including a link whose target is gone or a directory that may
// not be searched.
bool exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Runs of separators collapse and a trailing one is dropped: "\a//b/" gives "a" and "b" with
// absolute set.
std::vector<std::string> splitComponents(const std::string &name, bool &absolute) {
    std::vector<std::string> parts;
    absolute = !name.empty() && isSeparator(name[0]);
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

bool resolve(const std::string &name, std::string &real, bool keepLast) {
    bool absolute = false;
    std::vector<std::string> parts = splitComponents(name, absolute);
    // Without components the name was either empty, which fails, or separators only, which means
    // the root.
    if (parts.empty()) {
        if (!absolute) return false;
        real = "/";
        return true;
    }
    std::string path = absolute ? "/" : "";
    // A name that exists as written resolves to itself, component by
    // component: one stat instead of one per component.
    std::string written = path;
    for (const std::string &part : parts) written = joinPath(written, part);
    if (exists(written)) {
        real = written;
        return true;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string &part = parts[i];
        std::string entry;
        // These two are passed on for the file system to interpret and are never searched for.
        if (part == "." || part == "..") {
            entry = part;
        } else if (!findEntry(path, part, entry)) {
            // Only the last component may be missing: with "data" on disk, "DATA\NEW.DBF" resolves
            // to "data/NEW.DBF", but a missing directory still fails. real is assigned only on
            // success.
            if (keepLast && i + 1 == parts.size()) {
                entry = part;
            } else {
                return false;
            }
        }
        path = joinPath(path, entry);
    }
    real = path;
    return true;
}

} // namespace

bool findEntry(const std::string &directory, const std::string &component, std::string &entry) {
    if (exists(joinPath(directory, component))) {
        entry = component;
        return true;
    }
    // opendir rejects an empty name, so the current directory is spelled ".".
    DIR *dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return false;
    bool found = false;
    while (struct dirent *e = ::readdir(dir)) {
        // readdir gives no sorted order, so when several entries differ only in case, which one
        // wins depends on the directory.
        if (::strcasecmp(e->d_name, component.c_str()) == 0) {
            entry = e->d_name;
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool resolveExisting(const std::string &name, std::string &real) { return resolve(name, real, false); }

bool resolveForCreate(const std::string &name, std::string &real) { return resolve(name, real, true); }

} // namespace winpath
