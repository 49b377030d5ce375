/* File-name calls of the host: split, join and find names written with
 * either separator, matched on disk without regard to case. */
#include <cctype>
#include <cstring>
#include <string>

#include "host_control.h"
#include "winpath.h"

namespace {

void copyBounded(char *out, size_t size, const std::string &text) {
    if (!out) return;
    size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool hasDevice(const std::string &name) {
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

struct NameParts {
    std::string device, directory, name, extension;
};

NameParts splitName(const std::string &full) {
    NameParts parts;
    std::string rest = full;
    if (hasDevice(rest)) {
        parts.device = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    size_t lastSeparator = rest.find_last_of("/\\");
    if (lastSeparator != std::string::npos) {
        parts.directory = rest.substr(0, lastSeparator + 1);
        rest = rest.substr(lastSeparator + 1);
    }
    size_t dot = rest.find_last_of('.');
    if (dot != std::string::npos && dot != 0) {
        parts.extension = rest.substr(dot);
        rest = rest.substr(0, dot);
    }
    parts.name = rest;
    return parts;
}

bool findIn(const std::string &candidate, std::string &real) {
    return winpath::resolveExisting(candidate, real);
}

} // namespace

extern "C" {

APX_EXPORT int apxFile_parseName(const char *fileName, char *device, char *directory, char *name,
                                 char *extension) {
    if (!fileName) return APX_ERROR;
    NameParts parts = splitName(fileName);
    copyBounded(device, APX_MAX_DEVICE_LENGTH, parts.device);
    copyBounded(directory, APX_MAX_DIR_LENGTH, parts.directory);
    copyBounded(name, APX_MAX_NAME_LENGTH, parts.name);
    copyBounded(extension, APX_MAX_EXTENSION_LENGTH, parts.extension);
    return APX_SUCCESS;
}

APX_EXPORT int apxFile_buildName(char *fileName, const char *device, const char *directory, const char *name,
                                 const char *extension) {
    if (!fileName) return APX_ERROR;
    std::string result;
    if (device) result += device;
    if (directory && *directory) {
        result += directory;
        if (!winpath::isSeparator(result.back())) result += '\\';
    }
    if (name) result += name;
    if (extension && *extension) {
        if (extension[0] != '.') result += '.';
        result += extension;
    }
    if (result.size() >= APX_MAX_FILE_LENGTH) {
        fileName[0] = '\0';
        return APX_ERROR;
    }
    copyBounded(fileName, APX_MAX_FILE_LENGTH, result);
    return APX_SUCCESS;
}

APX_EXPORT int apxFile_find(char *found, const char *name, const char *searchVar,
                            const char *defaultExtension) {
    if (!name || !*name) return APX_ERROR;
    std::string wanted = name;
    NameParts parts = splitName(wanted);
    if (parts.extension.empty() && defaultExtension && *defaultExtension) {
        if (defaultExtension[0] != '.') wanted += '.';
        wanted += defaultExtension;
    }
    std::string real;
    bool ok = false;
    if (!parts.directory.empty() || !searchVar) {
        ok = findIn(wanted, real);
    } else {
        std::string list;
        if (host::getConfigVar(searchVar, list)) {
            size_t start = 0;
            while (!ok && start <= list.size()) {
                size_t end = list.find(';', start);
                if (end == std::string::npos) end = list.size();
                std::string dir = list.substr(start, end - start);
                if (!dir.empty()) {
                    std::string candidate = dir;
                    if (!winpath::isSeparator(candidate.back())) candidate += '/';
                    ok = findIn(candidate + wanted, real);
                }
                start = end + 1;
            }
        }
        if (!ok) ok = findIn(wanted, real);
    }
    if (!ok || real.size() >= APX_MAX_FILE_LENGTH) return APX_ERROR;
    copyBounded(found, APX_MAX_FILE_LENGTH, real);
    return APX_SUCCESS;
}

} // extern "C"
