/* Extensions of file names. */
#include "driver/file_names.h"

#include <cstring>

namespace rescomp {

const char *fname_findExtension(const char *name) {
    const char *extension = nullptr;
    const char *p = name;
    for (; *p; ++p) {
        // A separator forgets a dot seen earlier, so "a.b/c" has no extension and the result
        // points at its end, while "a.b.c" gives ".c".
        if (*p == '/' || *p == ':' || *p == '\\')
            extension = nullptr;
        else if (*p == '.')
            extension = p;
    }
    return extension ? extension : p;
}

int fname_setDefaultExtension(char *out, size_t outSize, const char *name, const char *otherName,
                              const char *extension) {
    if (!out || outSize == 0) return -1;
    out[0] = '\0';
    const char *source = name ? name : otherName;
    if (!source || !extension) return -1;
    size_t kept = std::strlen(source);
    bool append = true;
    if (name) {
        append = *fname_findExtension(source) == '\0';
    } else {
        // The old extension is cut here: "dir/x.r" with ".rsc" keeps 5 characters and gives
        // "dir/x.rsc".
        kept = static_cast<size_t>(fname_findExtension(source) - source);
    }
    size_t added = append ? std::strlen(extension) : 0;
    // The 1 is room for the NUL. Testing before the first copy leaves out as "" on failure.
    if (kept + added + 1 > outSize) return -1;
    std::memcpy(out, source, kept);
    std::memcpy(out + kept, extension, added);
    out[kept + added] = '\0';
    return 0;
}

} // namespace rescomp
