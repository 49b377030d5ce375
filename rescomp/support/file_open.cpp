/* File opening over winpath's name resolution. */
#include "support/file_open.h"

#include <cstring>

#include "winpath.h"

namespace rescomp {

bool file_resolveExisting(const char *name, std::string &real) {
    if (!name || !*name) return false;
    return winpath::resolveExisting(name, real);
}

bool file_resolveForWrite(const char *name, std::string &real) {
    if (!name || !*name) return false;
    if (winpath::resolveExisting(name, real)) return true;
    return winpath::resolveForCreate(winpath::normalizeSeparators(name), real);
}

FILE *file_open(const char *name, const char *mode) {
    if (!name || !mode) return nullptr;
    bool readOnly = std::strchr(mode, 'r') && !std::strchr(mode, '+');
    std::string real;
    if (!(readOnly ? file_resolveExisting(name, real) : file_resolveForWrite(name, real))) return nullptr;
    return std::fopen(real.c_str(), mode);
}

} // namespace rescomp
