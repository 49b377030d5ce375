/* apxResource_flushAliasStringList: appends a type's alias string list
 * (resource 'AlsL', id the aliased type id) to a resource file opened for
 * reading and writing, and writes the whole directory anew after it. The
 * new bytes go after the end of the file and the header's two directory
 * words are patched last, so a failed write leaves the old directory in
 * force. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "alias_tree.h"
#include "apx_resource.h"
#include "apx_rscfile.h"
#include "open_files.h"

namespace {

using hostrsc::AliasItem;
using hostrsc::OpenFile;

void putU32(std::vector<uint8_t> &out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void padTo4(std::vector<uint8_t> &out) {
    while (out.size() % rsc::kStringListAlignment) out.push_back(0);
}

template <typename Record>
void putRecord(std::vector<uint8_t> &out, const Record &record) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&record);
    out.insert(out.end(), bytes, bytes + sizeof record);
}

// The list body: three info fields per member, members in alias-index
// order; texts longer than a member can hold are cut.
std::vector<uint8_t> aliasListBody(std::vector<AliasItem> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const AliasItem &a, const AliasItem &b) { return a.aliasIndex < b.aliasIndex; });
    std::vector<uint8_t> body;
    putU32(body, rsc::kAliasFieldCount);
    putU32(body, static_cast<uint32_t>(items.size()));
    for (const AliasItem &item : items) {
        uint32_t info[rsc::kAliasFieldCount];
        info[rsc::kAliasResourceId] = static_cast<uint32_t>(item.resourceId);
        info[rsc::kAliasIndex] = item.aliasIndex;
        info[rsc::kAliasHash] = item.hash;
        for (uint32_t field : info) putU32(body, field);
        size_t length = std::min<size_t>(item.text.size(), rsc::kMaxStringListText - 1);
        putU32(body, static_cast<uint32_t>(length + 1));
        body.insert(body.end(), item.text.begin(), item.text.begin() + static_cast<std::ptrdiff_t>(length));
        body.push_back(0);
        padTo4(body);
    }
    return body;
}

// Adds the entry of the list to the file's directory (as held in memory),
// the 'AlsL' type after the others when it is new, entries by id.
void addListEntry(OpenFile &file, int32_t listId, uint32_t offset, uint32_t size) {
    size_t t = 0;
    while (t < file.types.size() && file.types[t].typeId != rsc::kAliasListType) ++t;
    if (t == file.types.size()) {
        rsc::TypeListRow row{};
        row.typeId = rsc::kAliasListType;
        row.nextAliasIndex = 1;
        file.types.push_back(row);
        file.entries.emplace_back();
    }
    rsc::DirEntry entry{};
    entry.resourceId = listId;
    entry.offset = offset;
    entry.size = size;
    std::vector<rsc::DirEntry> &entries = file.entries[t];
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const rsc::DirEntry &e) { return e.resourceId > listId; });
    entries.insert(at, entry);
    file.types[t].entryCount = static_cast<uint32_t>(entries.size());
}

// Appends the entry arrays and the type list to bytes; the list's offset.
uint32_t appendDirectory(OpenFile &file, std::vector<uint8_t> &bytes) {
    for (size_t t = 0; t < file.types.size(); ++t) {
        file.types[t].entriesOffset = static_cast<uint32_t>(bytes.size());
        for (const rsc::DirEntry &e : file.entries[t]) putRecord(bytes, e);
    }
    auto listOffset = static_cast<uint32_t>(bytes.size());
    for (const rsc::TypeListRow &row : file.types) putRecord(bytes, row);
    return listOffset;
}

// Writes bytes from `from` on at the end of the file, then the header's
// directory words.
bool writeToDisk(const std::string &path, const std::vector<uint8_t> &bytes, size_t from) {
    FILE *out = std::fopen(path.c_str(), "r+b");
    if (!out) return false;
    bool ok = std::fseek(out, static_cast<long>(from), SEEK_SET) == 0 &&
              std::fwrite(bytes.data() + from, 1, bytes.size() - from, out) == bytes.size() - from &&
              std::fflush(out) == 0;
    size_t patch = offsetof(rsc::FileHeader, typeListOffset);
    size_t patchSize = offsetof(rsc::FileHeader, typeCount) + sizeof(uint32_t) - patch;
    ok = ok && std::fseek(out, static_cast<long>(patch), SEEK_SET) == 0 &&
         std::fwrite(bytes.data() + patch, 1, patchSize, out) == patchSize;
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

bool hasType(const OpenFile &file, uint32_t typeId) {
    return std::any_of(file.types.begin(), file.types.end(),
                       [&](const rsc::TypeListRow &row) { return row.typeId == typeId; });
}

} // namespace

extern "C" {

APX_EXPORT int apxResource_flushAliasStringList(RscFileHandle handle, uint32_t typeId, void *table) {
    hostrsc::OpenFiles &o = hostrsc::openFiles();
    std::lock_guard<std::mutex> lock(o.mutex);
    auto it = o.files.find(handle);
    if (it == o.files.end() || !it->second.writable) return APX_ERROR;
    OpenFile &file = it->second;
    std::vector<AliasItem> items;
    {
        hostrsc::AliasTreeLock treeLock;
        hostrsc::AliasTree *tree = hostrsc::aliasTreeOf(table);
        if (!tree || tree->items.empty()) return APX_ERROR;
        items.assign(tree->items.begin(), tree->items.end());
    }
    auto listId = static_cast<int32_t>(typeId);
    if (!hasType(file, typeId) || file.index.count(std::make_pair(rsc::kAliasListType, listId)))
        return APX_ERROR;
    try {
        OpenFile updated = file;
        std::vector<uint8_t> &bytes = updated.bytes;
        size_t oldSize = bytes.size();
        padTo4(bytes);
        auto offset = static_cast<uint32_t>(bytes.size());
        std::vector<uint8_t> body = aliasListBody(std::move(items));
        bytes.insert(bytes.end(), body.begin(), body.end());
        addListEntry(updated, listId, offset, static_cast<uint32_t>(body.size()));
        uint32_t directory[2] = {appendDirectory(updated, bytes),
                                 static_cast<uint32_t>(updated.types.size())};
        std::memcpy(bytes.data() + offsetof(rsc::FileHeader, typeListOffset), directory, sizeof directory);
        if (!writeToDisk(updated.path, bytes, oldSize)) return APX_ERROR;
        hostrsc::buildIndex(updated);
        file = std::move(updated);
    } catch (const std::bad_alloc &) {
        return APX_NO_MEMORY;
    }
    return APX_SUCCESS;
}

} // extern "C"
