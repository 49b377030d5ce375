/* Queries of an open resource file's directory: how many types it has,
 * their ids in type-list order, and the first resource id of a type. The
 * command-header generator walks a finished file with these. */
#include <cstring>
#include <mutex>

#include "apx_resource.h"
#include "open_files.h"

using hostrsc::OpenFile;
using hostrsc::OpenFiles;

namespace {

// Both queries hold the lock of the shared table of open files while they look up the handle, and
// they answer from the directory kept in memory, so nothing is read from disk here. A selector
// other than the ones named here is an error. Asking for the count first tells a caller how much
// room the ids will take.
enum { kQueryTypeCount = 8, kQueryTypeIds = 15, kQueryFirstId = 3 };

} // namespace

extern "C" {

APX_EXPORT int apxResource_queryFileHandle(void *out, int outSize, RscFileHandle handle, int what,
                                           int reserved) {
    if (!out) return APX_MISSING_ARGUMENT;
    // The size is that of one element, not of the whole buffer: it must be 4 even when several ids
    // are written.
    if (outSize != 4 || reserved != 0) return APX_ERROR;
    OpenFiles &o = hostrsc::openFiles();
    std::lock_guard<std::mutex> lock(o.mutex);
    auto it = o.files.find(handle);
    if (it == o.files.end()) return APX_ERROR;
    const OpenFile &file = it->second;
    if (what == kQueryTypeCount) {
        auto count = static_cast<uint32_t>(file.types.size());
        std::memcpy(out, &count, sizeof count);
        return APX_SUCCESS;
    }
    if (what == kQueryTypeIds) {
        auto *ids = static_cast<uint32_t *>(out);
        // One id goes out per type with no bound from the caller, so three types need 12 bytes at
        // out.
        for (size_t i = 0; i < file.types.size(); ++i) ids[i] = file.types[i].typeId;
        return APX_SUCCESS;
    }
    return APX_ERROR;
}

APX_EXPORT int apxResource_queryClass(int32_t *id, RscFileHandle handle, uint32_t typeId, int what,
                                      const int32_t *position) {
    if (!id || !position) return APX_MISSING_ARGUMENT;
    if (what != kQueryFirstId || *position != 0) return APX_ERROR;
    OpenFiles &o = hostrsc::openFiles();
    std::lock_guard<std::mutex> lock(o.mutex);
    auto it = o.files.find(handle);
    if (it == o.files.end()) return APX_ERROR;
    const OpenFile &file = it->second;
    for (size_t i = 0; i < file.types.size(); ++i) {
        if (file.types[i].typeId != typeId) continue;
        // entries runs parallel to types. The answer is the first entry in directory order, which
        // is the lowest id only when the directory is sorted, as ResourceFileWriter writes it.
        if (file.entries[i].empty()) return APX_ERROR;
        *id = file.entries[i][0].resourceId;
        return APX_SUCCESS;
    }
    return APX_ERROR;
}

} // extern "C"
