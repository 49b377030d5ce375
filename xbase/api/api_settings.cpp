// Settings defaults and the small flavour and test entry points.
#include <cstring>

#include "core/flavour.h"
#include "index/key_encoding.h"
#include "lock/registry.h"
#include "path/file_names.h"
#include "xbase/xbase.h"

// Fills a settings block with its defaults, tells which flavour the build has, and lets tests mark
// a file as not writable.
extern "C" int xbase_init(XbaseSettings *settings) {
    if (!settings) return XBASE_ERR_ARGUMENT;
    // Zeroing also leaves the error hook null, so errors are only kept as a code until a hook is
    // set.
    std::memset(settings, 0, sizeof *settings);
    settings->autoOpen = 1;
    settings->readLock = 0;
    settings->exclusive = 0;
    settings->lockAttempts = -1;
    std::strcpy(settings->datePicture, "MM/DD/YY");
    return 0;
}

extern "C" int xbase_maxKeyLength(void) { return xbase::index::maxCharacterKeyLength(xbase::kIndexFormat); }

extern "C" int xbase_flavour(void) { return xbase::kFlavourLetter; }

extern "C" int xbase_testSetNotWritable(const char *name, int on) {
    if (!name) return XBASE_ERR_ARGUMENT;
    std::optional<std::string> path = xbase::resolveExisting(name);
    xbase::FileId id;
    // The mark is kept by file id, so the file must exist.
    if (!path || !xbase::fileIdOfPath(*path, &id)) return XBASE_ERR_OPEN;
    xbase::markNotWritable(id, on != 0);
    return 0;
}
