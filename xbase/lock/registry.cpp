// Process-wide maps of open tables and handles.
#include "lock/registry.h"

#include <sys/stat.h>

#include <map>
#include <set>

#include "core/handle.h"

namespace xbase {
namespace {

struct Registry {
    std::map<FileId, std::weak_ptr<SharedTable>> tables;
    std::map<uint32_t, XbaseTable *> handles;
    std::set<FileId> notWritable;
    uint32_t nextHandle = 1;
};

// An object, not a heap block: a module that is unloaded takes its maps
// with it instead of leaving them unreachable. Nothing runs after its
// destructor that could reach it (open tables are closed by their owners,
// never from static destructors).
Registry &registry() {
    static Registry instance;
    return instance;
}

} // namespace

bool fileIdOfPath(const std::string &path, FileId *id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    id->device = uint64_t(st.st_dev);
    id->inode = uint64_t(st.st_ino);
    return true;
}

bool fileIdOfDescriptor(int fd, FileId *id) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    id->device = uint64_t(st.st_dev);
    id->inode = uint64_t(st.st_ino);
    return true;
}

std::shared_ptr<SharedTable> findSharedTable(const FileId &id) {
    auto it = registry().tables.find(id);
    if (it == registry().tables.end()) return nullptr;
    std::shared_ptr<SharedTable> table = it->second.lock();
    if (!table) registry().tables.erase(it);
    return table;
}

void addSharedTable(const FileId &id, const std::shared_ptr<SharedTable> &table) {
    registry().tables[id] = table;
}

void removeSharedTable(const FileId &id) { registry().tables.erase(id); }

uint32_t registerHandle(XbaseTable *handle) {
    Registry &r = registry();
    uint32_t id = r.nextHandle++;
    if (r.nextHandle == 0) r.nextHandle = 1;
    r.handles[id] = handle;
    return id;
}

void unregisterHandle(uint32_t id) { registry().handles.erase(id); }

XbaseTable *handleById(uint32_t id) {
    auto it = registry().handles.find(id);
    return it == registry().handles.end() ? nullptr : it->second;
}

std::vector<XbaseTable *> handlesOfSettings(const XbaseSettings *settings) {
    std::vector<XbaseTable *> out;
    for (const auto &entry : registry().handles)
        if (entry.second->settings == settings) out.push_back(entry.second);
    return out;
}

void markNotWritable(const FileId &id, bool on) {
    if (on)
        registry().notWritable.insert(id);
    else
        registry().notWritable.erase(id);
}

bool isMarkedNotWritable(const FileId &id) { return registry().notWritable.count(id) != 0; }

} // namespace xbase
