// The process-wide registry of open files and handles.
//
// A table file opened several times in this process is opened once: every
// handle on it shares one SharedTable (one descriptor, one header, one set
// of index files, one lock book), found here by the file's device and inode.
// Handles get numbers here, so expressions that read another table's record
// (alias->field) find it only while it is open.
#ifndef XBASE_LOCK_REGISTRY_H
#define XBASE_LOCK_REGISTRY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct XbaseTable;
struct XbaseSettings;

namespace xbase {

class SharedTable;

struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator<(const FileId &o) const {
        return device < o.device || (device == o.device && inode < o.inode);
    }
};

bool fileIdOfPath(const std::string &path, FileId *id);
bool fileIdOfDescriptor(int fd, FileId *id);

std::shared_ptr<SharedTable> findSharedTable(const FileId &id);
void addSharedTable(const FileId &id, const std::shared_ptr<SharedTable> &table);
void removeSharedTable(const FileId &id);

// Views no handle uses any more, kept open (holding no lock) for the next
// open of the same file; the oldest goes when more than kKeptViews are kept.
// None for now: with views kept, the writers' stress test of the database
// server lost a counted change now and then (not yet understood).
constexpr size_t kKeptViews = 0;
void keepSharedTable(std::shared_ptr<SharedTable> table);
// The kept view of the file, taken out of the kept ones; null when none.
std::shared_ptr<SharedTable> takeKeptSharedTable(const FileId &id);
// Closes every kept view whose table file had this name (it names another
// file now, or none).
void dropKeptSharedTables(const std::string &path);

uint32_t registerHandle(XbaseTable *handle);
void unregisterHandle(uint32_t id);
XbaseTable *handleById(uint32_t id);
std::vector<XbaseTable *> handlesOfSettings(const XbaseSettings *settings);

// Test switch: files treated as not writable.
void markNotWritable(const FileId &id, bool on);
bool isMarkedNotWritable(const FileId &id);

} // namespace xbase

#endif
