// The shared view of one table: opening once per process, index files and
// tags, record changes that keep every tag right, and freshness checks.
#include "core/shared_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <cstring>

#include "core/flavour.h"
#include "index/entry_order.h"
#include "path/file_names.h"
#include "xbase/xbase.h"

namespace xbase {
namespace {

int indexStatusToError(int status) {
    switch (status) {
    case index::kIndexErrIo:
        return XBASE_ERR_READ;
    case index::kIndexErrExists:
        return XBASE_ERR_TAG;
    case index::kIndexErrArgument:
        return XBASE_ERR_TAG;
    case index::kIndexErrFull:
        return XBASE_ERR_TAG;
    case index::kIndexErrReadOnly:
        return XBASE_ERR_READ_ONLY;
    case index::kIndexErrOpen:
        return XBASE_ERR_OPEN;
    default:
        return XBASE_ERR_INDEX;
    }
}

// How often and how long apart a read of index files another process is
// writing waits for it: a flush takes far less than the whole (about 1 s).
constexpr int kSteadyReadTries = 1000;
constexpr long kSteadyReadPauseNanoseconds = 1000 * 1000;

int64_t mtimeOf(const struct stat &st) {
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool writableFile(const std::string &path) {
    FileId id;
    if (fileIdOfPath(path, &id) && isMarkedNotWritable(id)) return false;
    return ::access(path.c_str(), W_OK) == 0;
}

} // namespace

SharedTable::~SharedTable() {
    flushAll();
    removeSharedTable(id);
    indexes.clear();
    memo_.reset();
    dbf.close();
}

int SharedTable::acquire(const std::string &realPath, std::shared_ptr<SharedTable> *out) {
    FileId fid;
    if (!fileIdOfPath(realPath, &fid)) return XBASE_ERR_OPEN;
    if (std::shared_ptr<SharedTable> open = findSharedTable(fid)) {
        *out = open;
        return 0;
    }
    std::shared_ptr<SharedTable> table(new SharedTable());
    int status = table->dbf.open(realPath, !writableFile(realPath));
    if (status != 0) return status;
    if (!fileIdOfDescriptor(table->dbf.fd(), &table->id)) return XBASE_ERR_OPEN;
    table->locks.attach(table->dbf.fd(), !table->dbf.readOnly());
    table->noteDiskState();
    addSharedTable(table->id, table);
    *out = table;
    return 0;
}

int SharedTable::createNew(const std::string &realPath, const std::vector<FieldSpec> &fields,
                           bool productionIndex, std::shared_ptr<SharedTable> *out) {
    std::shared_ptr<SharedTable> table(new SharedTable());
    int status = table->dbf.create(realPath, fields, kTableFlavour, productionIndex);
    if (status != 0) return status;
    if (!fileIdOfDescriptor(table->dbf.fd(), &table->id)) return XBASE_ERR_OPEN;
    table->locks.attach(table->dbf.fd(), true);
    if (table->dbf.hasMemoFields()) {
        status = table->createMemoFile();
        if (status != 0) {
            table->dbf.close();
            ::unlink(realPath.c_str());
            return status;
        }
    }
    table->noteDiskState();
    addSharedTable(table->id, table);
    *out = table;
    return 0;
}

int SharedTable::createMemoFile() {
    bool exists = false;
    std::string path = companionPath(dbf.path(), kNewMemoExtension, &exists);
    if (exists) ::unlink(path.c_str()); // left behind by a table of this name that is gone
    int status = 0;
    memo_ = MemoFile::create(path, kNewMemoKind, baseNameOf(dbf.path()), &status);
    memoTried_ = true;
    memoStatus_ = status;
    return status;
}

int SharedTable::memoFile(MemoFile **out) {
    if (!memoTried_) {
        memoTried_ = true;
        MemoKind kind = dbf.memoKind();
        std::string path;
        bool exists = false;
        if (kind == MemoKind::fpt) {
            path = companionPath(dbf.path(), "fpt", &exists);
        } else if (kind == MemoKind::dbase3 || kind == MemoKind::dbase4) {
            path = companionPath(dbf.path(), "dbt", &exists);
        } else {
            path = companionPath(dbf.path(), "fpt", &exists);
            if (exists) {
                kind = MemoKind::fpt;
            } else {
                path = companionPath(dbf.path(), "dbt", &exists);
                kind = MemoKind::dbase4;
            }
        }
        if (!exists) {
            memoStatus_ = XBASE_ERR_MEMO;
        } else {
            bool readOnly = dbf.readOnly() || !writableFile(path);
            memo_ = MemoFile::open(path, kind, readOnly, &memoStatus_);
        }
    }
    *out = memo_.get();
    return memo_ ? 0 : (memoStatus_ ? memoStatus_ : XBASE_ERR_MEMO);
}

int SharedTable::openIndex(const std::string &realPath, bool production, const std::string &datePicture,
                           OpenIndex **out) {
    FileId fid;
    if (!fileIdOfPath(realPath, &fid)) return XBASE_ERR_OPEN;
    for (auto &open : indexes) {
        FileId other;
        if (fileIdOfDescriptor(open->file->fileDescriptor(), &other) && !(other < fid) && !(fid < other)) {
            if (production) open->production = true;
            *out = open.get();
            return 0;
        }
    }
    bool readOnly = dbf.readOnly() || !writableFile(realPath);
    int status = 0;
    std::unique_ptr<index::IndexFile> file;
    bool steady = false;
    indexOpening_ = true;
    loadSteadily(
        [&] {
            file = index::openIndexFile(realPath, kIndexFormat, readOnly, &status);
            return file ? 0 : (status == 0 ? index::kIndexErrIo : status);
        },
        &steady);
    indexOpening_ = false;
    if (!file) return status == index::kIndexErrOpen ? XBASE_ERR_OPEN : XBASE_ERR_INDEX;
    auto open = std::make_unique<OpenIndex>();
    open->path = realPath;
    open->production = production;
    open->readOnly = file->readOnly();
    for (int i = 0; i < file->tagCount(); ++i) {
        index::IndexTag *tag = file->tag(i);
        if (!tag) return XBASE_ERR_INDEX;
        open->tags.push_back(TagCore::make(file.get(), tag, dbf, datePicture));
        open->probes.push_back(tag->openCursor());
    }
    open->file = std::move(file);
    *out = open.get();
    indexes.push_back(std::move(open));
    ++tagVersion;
    return 0;
}

int SharedTable::openProductionIndex(const std::string &datePicture) {
    if (!dbf.productionIndexFlag()) return 0;
    for (auto &open : indexes)
        if (open->production) return 0;
    bool exists = false;
    std::string path = companionPath(dbf.path(), kIndexExtension, &exists);
    if (!exists) return 0;
    OpenIndex *open = nullptr;
    return openIndex(path, true, datePicture, &open);
}

int SharedTable::productionIndex(const std::string &datePicture, OpenIndex **out) {
    for (auto &open : indexes) {
        if (open->production) {
            *out = open.get();
            return 0;
        }
    }
    bool exists = false;
    std::string path = companionPath(dbf.path(), kIndexExtension, &exists);
    if (exists && dbf.productionIndexFlag()) return openIndex(path, true, datePicture, out);
    if (dbf.readOnly()) return XBASE_ERR_READ_ONLY;
    if (exists) ::unlink(path.c_str()); // not this table's: its flag says it has none
    int status = 0;
    std::unique_ptr<index::IndexFile> file = index::createIndexFile(path, kIndexFormat, &status);
    if (!file) return XBASE_ERR_CREATE;
    auto open = std::make_unique<OpenIndex>();
    open->path = path;
    open->production = true;
    open->file = std::move(file);
    *out = open.get();
    indexes.push_back(std::move(open));
    return dbf.setProductionIndexFlag(true);
}

int SharedTable::addTag(const XbaseTagInfo &info, const std::string &datePicture, TagCore **out,
                        std::string *why) {
    if (!info.name || !info.expression) return XBASE_ERR_ARGUMENT;
    index::TagSpec spec;
    int status =
        TagCore::planSpec(dbf, kIndexFormat, info.name, info.expression, info.filter ? info.filter : "",
                          info.unique != 0, info.descending != 0, datePicture, &spec, why);
    if (status != 0) return status;
    OpenIndex *open = nullptr;
    status = productionIndex(datePicture, &open);
    if (status != 0) return status;
    if (open->readOnly) return XBASE_ERR_READ_ONLY;
    index::IndexTag *tag = nullptr;
    status = open->file->addTag(spec, &tag);
    if (status != 0) {
        *why = status == index::kIndexErrExists ? "tag name in use" : "the index file refused the tag";
        return indexStatusToError(status);
    }
    std::unique_ptr<TagCore> core = TagCore::make(open->file.get(), tag, dbf, datePicture);
    if (!core->maintainable()) return XBASE_ERR_TAG;
    TagCore *made = core.get();
    open->tags.push_back(std::move(core));
    open->probes.push_back(tag->openCursor());
    ++tagVersion;
    status = rebuildTags({made});
    if (status != 0) return status;
    *out = made;
    return open->file->flush() == 0 ? 0 : XBASE_ERR_WRITE;
}

std::vector<TagCore *> SharedTable::allTags() const {
    std::vector<TagCore *> out;
    for (const auto &open : indexes)
        for (const auto &tag : open->tags) out.push_back(tag.get());
    return out;
}

bool SharedTable::tagsWritable() const {
    for (const auto &open : indexes)
        if (open->readOnly && !open->tags.empty()) return false;
    return true;
}

OpenIndex *SharedTable::indexOf(const TagCore *tag) const {
    for (const auto &open : indexes)
        for (const auto &t : open->tags)
            if (t.get() == tag) return open.get();
    return nullptr;
}

int SharedTable::uniqueCheck(uint32_t recno, const std::vector<std::vector<uint8_t>> &keys,
                             const std::vector<bool> &in, const std::vector<bool> &changed) {
    size_t i = 0;
    for (const auto &open : indexes) {
        for (size_t t = 0; t < open->tags.size(); ++t, ++i) {
            if (!open->tags[t]->unique() || !in[i] || !changed[i]) continue;
            index::IndexCursor *probe = open->probes[t].get();
            int status = probe->seek(keys[i]);
            if (status < 0) return XBASE_ERR_INDEX;
            if (status == 0 && probe->positioned() && probe->currentRecord() != recno) {
                std::span<const uint8_t> found = probe->currentKey();
                if (found.size() == keys[i].size() &&
                    std::memcmp(found.data(), keys[i].data(), found.size()) == 0)
                    return XBASE_UNIQUE;
            }
        }
    }
    return 0;
}

int SharedTable::changeRecord(uint32_t recno, const uint8_t *oldRecord, const uint8_t *newRecord) {
    if (dbf.readOnly()) return XBASE_ERR_READ_ONLY;
    std::vector<TagCore *> tags = allTags();
    if (!tags.empty() && !tagsWritable()) return XBASE_ERR_READ_ONLY;
    for (TagCore *tag : tags)
        if (!tag->maintainable()) return XBASE_ERR_INDEX;
    bool appending = oldRecord == nullptr;
    if (appending) return appendWithKeys(tags, recno, newRecord);
    // Earlier changes reach the index files first, so that a failure below
    // puts back only this change.
    if (flushIndexes() != 0) return XBASE_ERR_WRITE;
    uint32_t count = dbf.recordCount();

    size_t n = tags.size();
    std::vector<std::vector<uint8_t>> oldKeys(n), newKeys(n);
    std::vector<bool> oldIn(n, false), newIn(n, false), changed(n, false), removed(n, false);
    for (size_t i = 0; i < n; ++i) {
        bool a = false, b = false;
        if (!appending && tags[i]->entryFor(oldRecord, recno, count, &oldKeys[i], &a) != 0)
            return XBASE_ERR_INDEX;
        if (tags[i]->entryFor(newRecord, recno, count, &newKeys[i], &b) != 0) return XBASE_ERR_INDEX;
        oldIn[i] = a;
        newIn[i] = b;
        bool sameKey = a && b && oldKeys[i] == newKeys[i];
        changed[i] = b && !sameKey;
        removed[i] = a && !sameKey;
    }
    int status = uniqueCheck(recno, newKeys, newIn, changed);
    if (status != 0) return status;

    // The record is written in place (it needs no room); its keys may need
    // new nodes. When they cannot be written (no room, the size limit) the
    // index files are as they were, and so the record is put back.
    status = dbf.writeRecord(recno, newRecord);
    if (status != 0) return status;
    for (size_t i = 0; i < n; ++i) {
        index::IndexTag *tag = tags[i]->indexTag();
        if (removed[i]) {
            int s = tag->remove(oldKeys[i], recno);
            if (s < 0 && s != index::kIndexErrNoEntry) status = XBASE_ERR_INDEX;
        }
        if (changed[i]) {
            int s = tag->insert(newKeys[i], recno);
            if (s < 0) status = XBASE_ERR_INDEX;
        }
    }
    if (status == 0 && flushIndexes() != 0) status = XBASE_ERR_WRITE;
    if (status != 0) {
        discardIndexChanges();
        dbf.writeRecord(recno, oldRecord);
    }
    return status;
}

int SharedTable::flushIndexes() {
    int status = 0;
    for (auto &open : indexes)
        if (!open->readOnly && open->file->flush() != 0) status = XBASE_ERR_WRITE;
    return status;
}

void SharedTable::discardIndexChanges() {
    for (auto &open : indexes)
        if (!open->readOnly) open->file->discardChanges();
}

int SharedTable::clearPastCount(const std::vector<TagCore *> &tags, uint32_t recno) {
    std::vector<uint8_t> left(dbf.recordLength());
    if (!dbf.recordPastCount(left.data())) return 0;
    std::vector<uint8_t> key;
    for (TagCore *tag : tags) {
        bool in = false;
        if (tag->entryFor(left.data(), recno, recno, &key, &in) != 0 || !in) continue;
        int s = tag->indexTag()->remove(key, recno);
        if (s < 0 && s != index::kIndexErrNoEntry) return XBASE_ERR_INDEX;
    }
    // The append was cut short while writing its keys, perhaps between the
    // writes of a node split, which leaves the entries that moved also in
    // the node they left. A tag found so is made again from the records.
    std::vector<TagCore *> torn;
    for (TagCore *tag : tags) {
        bool inOrder = true;
        if (index::entriesInOrder(*tag->indexTag(), &inOrder) != 0 || !inOrder) torn.push_back(tag);
    }
    return torn.empty() ? 0 : rebuildTags(torn);
}

// The record first, then its keys, then the count: a process killed on the
// way leaves at most a record (and some of its keys) past the count, which
// no walk returns and the next append clears. A write that fails puts back
// what the table and the index files held.
int SharedTable::appendWithKeys(const std::vector<TagCore *> &tags, uint32_t recno, const uint8_t *record) {
    // Earlier changes reach the index files first, so that a failure below
    // drops only this append's.
    if (flushIndexes() != 0) return XBASE_ERR_WRITE;
    int status = clearPastCount(tags, recno);
    if (status != 0) return status;
    size_t n = tags.size();
    std::vector<std::vector<uint8_t>> keys(n);
    std::vector<bool> in(n, false);
    for (size_t i = 0; i < n; ++i) {
        bool b = false;
        if (tags[i]->entryFor(record, recno, recno, &keys[i], &b) != 0) return XBASE_ERR_INDEX;
        in[i] = b;
    }
    status = uniqueCheck(recno, keys, in, in);
    if (status != 0) return status;

    status = dbf.writeRecordPastCount(record);
    if (status != 0) return status;
    for (size_t i = 0; i < n && status == 0; ++i)
        if (in[i] && tags[i]->indexTag()->insert(keys[i], recno) < 0) status = XBASE_ERR_INDEX;
    if (status == 0 && flushIndexes() != 0) status = XBASE_ERR_WRITE;
    if (status == 0) {
        uint32_t added = 0;
        status = dbf.countRecordPastCount(&added);
        if (status == 0) return added == recno ? 0 : XBASE_ERR_DATA;
        // Not counted: its keys go again (written in place, they need no room).
        for (size_t i = 0; i < n; ++i)
            if (in[i]) tags[i]->indexTag()->remove(keys[i], recno);
        flushIndexes();
        return status;
    }
    discardIndexChanges();
    dbf.undoRecordPastCount();
    return status;
}

int SharedTable::addRecord(const uint8_t *record, uint32_t *recno) {
    *recno = dbf.recordCount() + 1;
    return changeRecord(*recno, nullptr, record);
}

int SharedTable::rebuildTags(const std::vector<TagCore *> &tags) {
    for (TagCore *tag : tags) {
        if (!tag->maintainable()) return XBASE_ERR_INDEX;
        if (tag->indexTag()->clear() != 0) return XBASE_ERR_INDEX;
    }
    std::vector<uint8_t> record(dbf.recordLength());
    std::vector<uint8_t> key;
    uint32_t count = dbf.recordCount();
    for (uint32_t r = 1; r <= count; ++r) {
        int status = dbf.readRecord(r, record.data());
        if (status != 0) return status;
        for (TagCore *tag : tags) {
            bool in = false;
            if (tag->entryFor(record.data(), r, count, &key, &in) != 0) return XBASE_ERR_INDEX;
            if (!in) continue;
            int s = tag->indexTag()->insert(key, r);
            if (s < 0) return XBASE_ERR_INDEX; // a duplicate on a unique tag keeps the first
        }
    }
    return 0;
}

int SharedTable::removeRecords(uint32_t first, uint32_t last) {
    if (dbf.readOnly()) return XBASE_ERR_READ_ONLY;
    std::vector<TagCore *> tags = allTags();
    if (!tags.empty() && !tagsWritable()) return XBASE_ERR_READ_ONLY;
    for (TagCore *tag : tags)
        if (!tag->maintainable()) return XBASE_ERR_INDEX;
    int status = dbf.removeRecords(first, last);
    ++generation;
    if (status != 0) return status;
    return rebuildTags(tags);
}

int SharedTable::flushAll() {
    int status = 0;
    if (!dbf.readOnly()) status = dbf.flush();
    for (auto &open : indexes) {
        if (open->readOnly) continue;
        if (open->file->flush() != 0 && status == 0) status = XBASE_ERR_WRITE;
    }
    // The size and time seen stand for this process's view of the file. Only
    // its own writes may move them here: were nothing written since they were
    // taken, a new fstat could only pick up another process's change and hide
    // it from refreshIfChanged.
    if (dbf.writes() != notedWrites_) noteDiskState();
    return status;
}

void SharedTable::noteDiskState() {
    struct stat st;
    if (dbf.fd() >= 0 && ::fstat(dbf.fd(), &st) == 0) noteDiskState(int64_t(st.st_size), mtimeOf(st));
}

void SharedTable::noteDiskState(int64_t size, int64_t mtime) {
    notedWrites_ = dbf.writes();
    seenSize_ = size;
    seenMtime_ = mtime;
}

int SharedTable::loadSteadily(const std::function<int()> &load, bool *steady) {
    *steady = false;
    if (indexes.empty() && !indexOpening_) {
        *steady = true; // the table alone: its header is written in one piece
        return load();
    }
    // While another process holds the index byte its changes may be half
    // written, and a tree read then can look whole and still miss keys: the
    // read waits for the byte. Only a byte held past every try (a process
    // keeping its tables locked) is read around, as the last resort.
    for (int attempt = 0; attempt < kSteadyReadTries; ++attempt) {
        if (locks.beginSteadyIndexRead()) {
            int status = load();
            locks.endSteadyIndexRead();
            *steady = true;
            return status;
        }
        struct timespec pause = {0, kSteadyReadPauseNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
    return load();
}

int SharedTable::refreshIndexes() {
    for (auto &open : indexes)
        if (open->file->refresh() != 0) return XBASE_ERR_INDEX;
    return 0;
}

int SharedTable::refreshIfChanged() {
    if (locks.exclusiveOpen() || locks.processHoldsAny() || dbf.hasPendingWrites()) return 0;
    struct stat st;
    if (dbf.fd() < 0 || ::fstat(dbf.fd(), &st) != 0) return XBASE_ERR_READ;
    if (int64_t(st.st_size) == seenSize_ && mtimeOf(st) == seenMtime_) return 0;
    // What is read is taken as seen only when it was read whole, with the
    // size and time taken before it: while another process is between its
    // table write and the last of its index writes, the next call reads
    // again instead of keeping half of its change as current.
    bool steady = false;
    int64_t size = 0, mtime = 0;
    int status = loadSteadily(
        [&] {
            struct stat now;
            if (::fstat(dbf.fd(), &now) != 0) return int(XBASE_ERR_READ);
            size = int64_t(now.st_size);
            mtime = mtimeOf(now);
            dbf.dropCache();
            int s = dbf.refreshHeader();
            return s == 0 ? refreshIndexes() : s;
        },
        &steady);
    if (status == 0 && steady) noteDiskState(size, mtime);
    return status;
}

} // namespace xbase
