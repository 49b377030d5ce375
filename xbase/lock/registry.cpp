// Process-wide maps of open tables and handles.
#include "lock/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <set>

#include "core/handle.h"

namespace xbase {
namespace {

// Set while the registry goes away (the module unloads, the process ends):
// the kept views it closes then must not reach back into it.
bool registryClosing = false;

struct Registry {
    std::map<FileId, std::weak_ptr<SharedTable>> tables;
    std::map<uint32_t, XbaseTable *> handles;
    std::set<FileId> notWritable;
    uint32_t nextHandle = 1;
    std::deque<std::shared_ptr<SharedTable>> kept; // oldest first
    pid_t keptBy = 0;                              // the process that kept them

    ~Registry() {
        registryClosing = true;
        kept.clear();
    }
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

void removeSharedTable(const FileId &id) {
    if (!registryClosing) registry().tables.erase(id);
}

// The kept views of this process. A child forked after they were kept has
// their descriptors, and with them the parent's locks (they belong to the
// open file): it closes its copies and opens the files anew.
std::deque<std::shared_ptr<SharedTable>> &keptViews() {
    Registry &r = registry();
    pid_t self = ::getpid();
    if (r.keptBy != self) {
        std::deque<std::shared_ptr<SharedTable>> inherited;
        inherited.swap(r.kept);
        r.keptBy = self;
        inherited.clear();
    }
    return r.kept;
}

void keepSharedTable(std::shared_ptr<SharedTable> table) {
    std::deque<std::shared_ptr<SharedTable>> &kept = keptViews();
    kept.push_back(std::move(table));
    if (kept.size() > kKeptViews) {
        std::shared_ptr<SharedTable> oldest = std::move(kept.front());
        kept.pop_front();
        oldest.reset(); // closed here, with the registry as it is
    }
}

std::shared_ptr<SharedTable> takeKeptSharedTable(const FileId &id) {
    std::deque<std::shared_ptr<SharedTable>> &kept = keptViews();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if ((*it)->id < id || id < (*it)->id) continue;
        std::shared_ptr<SharedTable> found = std::move(*it);
        kept.erase(it);
        return found;
    }
    return nullptr;
}

void dropKeptSharedTables(const std::string &path) {
    std::deque<std::shared_ptr<SharedTable>> &kept = keptViews();
    std::vector<std::shared_ptr<SharedTable>> doomed;
    for (auto it = kept.begin(); it != kept.end();) {
        if ((*it)->dbf.path() == path) {
            doomed.push_back(std::move(*it));
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    doomed.clear();
}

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
