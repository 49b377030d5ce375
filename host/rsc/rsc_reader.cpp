/* Reading resource files: apxResource_openFile checks the whole directory
 * against the file's real size once and indexes it by type and id, so
 * later lookups need no checks of their own beyond the bounds of each
 * resource's data. apxResource_load hands out host-heap copies of
 * resources, converted to the native layout where the type's data
 * definition asks for it (resource_conversion.h), remembered with their
 * sizes for apxResource_query and apxResource_free. */
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "apx_allocator.h"
#include "apx_resource.h"
#include "apx_rscfile.h"
#include "data_def_walk.h"
#include "host_control.h"
#include "open_files.h"
#include "resource_conversion.h"
#include "winpath.h"

namespace hostrsc {

OpenFiles &openFiles() {
    static OpenFiles *instance = new OpenFiles;
    return *instance;
}

namespace {

uint32_t readU32(const std::vector<uint8_t> &bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

} // namespace

// Any text may stand in the header's text field (an identification of the
// file's own); the version word and the magic say it is a resource file.
bool parseDirectory(OpenFile &file) {
    const std::vector<uint8_t> &b = file.bytes;
    if (b.size() < rsc::kHeaderSize) return false;
    if (readU32(b, offsetof(rsc::FileHeader, fileVersion)) != rsc::kFileVersion) return false;
    uint32_t magic = readU32(b, offsetof(rsc::FileHeader, magic));
    if (magic != rsc::kMagicFormat0 && magic != rsc::kMagicFormatN) return false;
    uint64_t listOffset = readU32(b, offsetof(rsc::FileHeader, typeListOffset));
    uint64_t typeCount = readU32(b, offsetof(rsc::FileHeader, typeCount));
    if (listOffset + typeCount * sizeof(rsc::TypeListRow) > b.size()) return false;
    file.types.clear();
    file.entries.clear();
    file.conversions.clear();
    file.formatNumber = readU32(b, offsetof(rsc::FileHeader, formatNumber));
    file.alignments = fileAlignmentsOf(b.data());
    for (uint64_t t = 0; t < typeCount; ++t) {
        rsc::TypeListRow row;
        std::memcpy(&row, b.data() + listOffset + t * sizeof row, sizeof row);
        uint64_t count = row.entryCount;
        uint64_t entries = row.entriesOffset;
        if (entries + count * sizeof(rsc::DirEntry) > b.size()) return false;
        std::vector<rsc::DirEntry> list(static_cast<size_t>(count));
        if (count) std::memcpy(list.data(), b.data() + entries, list.size() * sizeof(rsc::DirEntry));
        for (const rsc::DirEntry &e : list)
            if (static_cast<uint64_t>(e.offset) + e.size > b.size()) return false;
        file.types.push_back(row);
        file.entries.push_back(std::move(list));
    }
    buildIndex(file);
    return true;
}

void buildIndex(OpenFile &file) {
    file.index.clear();
    for (size_t t = 0; t < file.types.size(); ++t)
        for (const rsc::DirEntry &e : file.entries[t])
            file.index.emplace(std::make_pair(file.types[t].typeId, e.resourceId),
                               ResourcePlace{e.offset, e.size});
}

} // namespace hostrsc

namespace {

using hostrsc::OpenFile;
using hostrsc::OpenFiles;
using hostrsc::openFiles;
using hostrsc::ResourcePlace;

// Blocks handed out by apxResource_load, with their sizes.
struct LoadedResources {
    std::mutex mutex;
    std::map<const void *, uint32_t> sizes;
};

LoadedResources &loadedResources() {
    static LoadedResources *instance = new LoadedResources;
    return *instance;
}

bool readWholeFile(const std::string &path, std::vector<uint8_t> &bytes) {
    FILE *in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    uint8_t chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

// A file opened for reading and writing must be writable as well.
bool writable(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "r+b");
    if (!file) return false;
    std::fclose(file);
    return true;
}

const ResourcePlace *findResource(const OpenFile &file, uint32_t typeId, int32_t id) {
    auto it = file.index.find(std::make_pair(typeId, id));
    return it == file.index.end() ? nullptr : &it->second;
}

// Finds member `number` in a string-list body; checks every step against
// the resource's size.
bool stringListMember(const uint8_t *body, uint32_t size, int32_t number, std::string &text) {
    if (size < rsc::kStringListHeaderSize) return false;
    rsc::StringListHeader header;
    std::memcpy(&header, body, sizeof header);
    uint32_t infoFields = header.infoFieldCount;
    uint32_t count = header.memberCount;
    if (infoFields == 0 || infoFields > 64) return false;
    constexpr uint64_t word = rsc::kStringListWordBytes;
    uint64_t at = rsc::kStringListHeaderSize;
    for (uint32_t m = 0; m < count; ++m) {
        uint64_t fixed = word * infoFields + word;
        if (at + fixed > size) return false;
        int32_t memberNumber;
        uint32_t textBytes;
        std::memcpy(&memberNumber, body + at, sizeof memberNumber);
        std::memcpy(&textBytes, body + at + word * infoFields, sizeof textBytes);
        at += fixed;
        if (textBytes == 0 || textBytes > rsc::kMaxStringListText || at + textBytes > size) return false;
        if (memberNumber == number) {
            const char *start = reinterpret_cast<const char *>(body + at);
            text.assign(start, strnlen(start, textBytes - 1));
            return true;
        }
        at += (textBytes + rsc::kStringListAlignment - 1) & ~(rsc::kStringListAlignment - 1);
    }
    return false;
}

// A host block with the resource as the host delivers it: the stored bytes,
// or their native layout by the type's data definition; null when they do
// not fit the definition (or the definition is damaged) or the heap is
// exhausted. *size receives the block's size.
void *deliver(OpenFile &file, uint32_t type, const uint8_t *stored, uint32_t storedSize, uint32_t &size) {
    const hostrsc::TypeConversion &conversion = hostrsc::conversionFor(file, type);
    if (conversion.kind == hostrsc::ConversionKind::kRefuse) return nullptr;
    bool convert = conversion.kind == hostrsc::ConversionKind::kConvert;
    size = storedSize;
    if (convert && !hostrsc::dataDef_measure(conversion.plan, stored, storedSize, &size)) return nullptr;
    void *block = dlmSystem_apxMalloc(size == 0 ? 1 : size);
    if (!block) return nullptr;
    auto *out = static_cast<uint8_t *>(block);
    if (!convert || conversion.plan.identity) {
        if (size) std::memcpy(out, stored, size);
    } else if (!hostrsc::dataDef_convert(conversion.plan, stored, storedSize, out, size)) {
        dlmSystem_apxFree(block);
        return nullptr;
    }
    return block;
}

} // namespace

extern "C" {

APX_EXPORT int apxResource_openFile(RscFileHandle *handle, const char *fileName, int mode) {
    if (handle) *handle = 0;
    if (!handle || !fileName || (mode != 0 && mode != 1)) return APX_ERROR;
    std::string real;
    if (!winpath::resolveExisting(fileName, real)) return APX_ERROR;
    OpenFile file;
    file.path = real;
    file.writable = mode == 1;
    if (file.writable && !writable(real)) return APX_ERROR;
    if (!readWholeFile(real, file.bytes) || !hostrsc::parseDirectory(file)) return APX_ERROR;
    OpenFiles &o = openFiles();
    std::lock_guard<std::mutex> lock(o.mutex);
    RscFileHandle h = o.nextHandle++;
    o.files[h] = std::move(file);
    *handle = h;
    return APX_SUCCESS;
}

APX_EXPORT int apxResource_closeFile(RscFileHandle handle) {
    OpenFiles &o = openFiles();
    std::lock_guard<std::mutex> lock(o.mutex);
    return o.files.erase(handle) ? APX_SUCCESS : APX_ERROR;
}

APX_EXPORT int apxResource_loadFromStringList(char *buffer, RscFileHandle handle, int32_t listId,
                                              int32_t member) {
    if (!buffer) return APX_ERROR;
    OpenFiles &o = openFiles();
    std::lock_guard<std::mutex> lock(o.mutex);
    auto it = o.files.find(handle);
    if (it == o.files.end()) return APX_ERROR; // handle 0: the host has no lists of its own yet
    const ResourcePlace *r = findResource(it->second, rsc::kStringListType, listId);
    if (!r) return APX_ERROR;
    const uint8_t *body = it->second.bytes.data() + r->offset;
    uint32_t size = r->size;
    std::vector<uint8_t> native; // a list compiled for another platform, in the native layout
    const hostrsc::TypeConversion &conversion = hostrsc::conversionFor(it->second, rsc::kStringListType);
    if (conversion.kind == hostrsc::ConversionKind::kRefuse) return APX_ERROR;
    if (conversion.kind == hostrsc::ConversionKind::kConvert && !conversion.plan.identity) {
        uint32_t nativeSize = 0;
        if (!hostrsc::dataDef_measure(conversion.plan, body, size, &nativeSize)) return APX_ERROR;
        native.resize(nativeSize);
        if (!hostrsc::dataDef_convert(conversion.plan, body, size, native.data(), nativeSize))
            return APX_ERROR;
        body = native.data();
        size = nativeSize;
    }
    std::string text;
    if (!stringListMember(body, size, member, text)) return APX_ERROR;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return APX_SUCCESS;
}

APX_EXPORT void *apxResource_load(RscFileHandle handle, uint32_t type, int32_t id) {
    void *block = nullptr;
    uint32_t size = 0;
    {
        OpenFiles &o = openFiles();
        std::lock_guard<std::mutex> lock(o.mutex);
        auto it = o.files.find(handle);
        if (it == o.files.end()) return nullptr;
        OpenFile &file = it->second;
        const ResourcePlace *r = findResource(file, type, id);
        if (!r) return nullptr;
        block = deliver(file, type, file.bytes.data() + r->offset, r->size, size);
    }
    if (!block) return nullptr;
    LoadedResources &loaded = loadedResources();
    std::lock_guard<std::mutex> lock(loaded.mutex);
    loaded.sizes[block] = size;
    return block;
}

APX_EXPORT void apxResource_free(void *resource) {
    if (!resource) return;
    LoadedResources &loaded = loadedResources();
    {
        std::lock_guard<std::mutex> lock(loaded.mutex);
        if (!loaded.sizes.erase(resource)) return;
    }
    dlmSystem_apxFree(resource);
}

APX_EXPORT int apxResource_query(uint32_t *value, void *resource, int what) {
    if (!value || !resource) return APX_MISSING_ARGUMENT;
    LoadedResources &loaded = loadedResources();
    std::lock_guard<std::mutex> lock(loaded.mutex);
    auto it = loaded.sizes.find(resource);
    if (it == loaded.sizes.end() || what != 1) return APX_ERROR;
    *value = it->second;
    return APX_SUCCESS;
}

} // extern "C"
