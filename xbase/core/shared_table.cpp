// The shared view of one table: opening once per process, index files and
// tags, record changes that keep every tag right, and freshness checks.
#include "core/shared_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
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

int SharedTable::acquire(const std::string &realPath, const std::string *productionIndex,
                         std::shared_ptr<SharedTable> *out) {
    FileId fid;
    if (!fileIdOfPath(realPath, &fid)) return XBASE_ERR_OPEN;
    if (std::shared_ptr<SharedTable> kept = takeKeptSharedTable(fid)) {
        // Records, the header and the index files' tags and nodes are read
        // afresh, as an open reads them; the descriptors stay.
        bool steady = false;
        if (kept->stillCurrent(realPath, productionIndex) && kept->dbf.refreshHeader() == 0 &&
            kept->loadSteadily([&] { return kept->refreshIndexes(); }, &steady) == 0) {
            kept->dbf.dropCache();
            *out = kept;
            return 0;
        }
        kept.reset(); // closed before the file is opened again: no descriptor of it is left
    }
    // A kept view of a file that had this name (removed or replaced since).
    dropKeptSharedTables(realPath);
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

void SharedTable::release(std::shared_ptr<SharedTable> table) {
    // Only the registry's weak reference besides this one: no handle left.
    if (table.use_count() == 1 && table->keepable()) {
        // The memo file is opened afresh when next needed: it changes
        // without the table file changing.
        table->memo_.reset();
        table->memoTried_ = false;
        table->memoStatus_ = 0;
        keepSharedTable(std::move(table));
    }
}

bool SharedTable::keepable() const {
    if (dbf.fd() < 0 || dbf.hasPendingWrites() || locks.processHoldsAny() || locks.exclusiveOpen())
        return false;
    if (dbf.writes() != notedWrites_ || seenSize_ < 0) return false;
    // The production index alone, as an open makes it.
    for (const auto &open : indexes)
        if (!open->production || !open->file->unchangedSinceRead()) return false;
    return true;
}

bool SharedTable::stillCurrent(const std::string &realPath, const std::string *productionIndex) const {
    struct stat st;
    if (dbf.fd() < 0 || ::fstat(dbf.fd(), &st) != 0) return false;
    if (int64_t(st.st_size) != seenSize_ || mtimeOf(st) != seenMtime_ || dbf.writes() != notedWrites_)
        return false;
    // The mode an open would choose now (permissions may have changed).
    if (::access(realPath.c_str(), R_OK) != 0 || writableFile(realPath) == dbf.readOnly()) return false;
    for (const auto &open : indexes) {
        // An open now would not open it, or would make its tags otherwise.
        if (!productionIndex || *productionIndex != open->datePicture) return false;
        FileId named, held;
        if (!fileIdOfPath(open->path, &named) || !fileIdOfDescriptor(open->file->fileDescriptor(), &held) ||
            named < held || held < named)
            return false;
        if (!open->file->unchangedSinceRead()) return false;
        if (writableFile(open->path) == open->readOnly) return false;
    }
    return true;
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
    open->datePicture = datePicture;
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
    open->datePicture = datePicture;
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
    // Tags of mixed date pictures: no later open makes them so (the view is not reused).
    if (open->datePicture != datePicture) open->datePicture.assign(1, '\0');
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
    std::vector<uint8_t> &left = pastCountRecord_;
    left.resize(dbf.recordLength());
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

// Every record's key is made first; sorted, the keys fill the emptied tree
// leaf by leaf and level by level. Keys that blank padding would put out of
// that order go in one by one.
int SharedTable::rebuildTags(const std::vector<TagCore *> &tags) {
    for (TagCore *tag : tags) {
        if (!tag->maintainable()) return XBASE_ERR_INDEX;
        if (tag->indexTag()->clear() != 0) return XBASE_ERR_INDEX;
    }
    struct TagEntries {
        std::vector<uint8_t> keys; // `width` bytes each
        std::vector<uint32_t> recnos;
        size_t width = 0;
    };
    std::vector<TagEntries> entries(tags.size());
    std::vector<uint8_t> record(dbf.recordLength());
    std::vector<uint8_t> key;
    uint32_t count = dbf.recordCount();
    for (uint32_t r = 1; r <= count; ++r) {
        int status = dbf.readRecord(r, record.data());
        if (status != 0) return status;
        for (size_t t = 0; t < tags.size(); ++t) {
            bool in = false;
            if (tags[t]->entryFor(record.data(), r, count, &key, &in) != 0) return XBASE_ERR_INDEX;
            if (!in) continue;
            TagEntries &e = entries[t];
            if (e.recnos.empty()) e.width = key.size();
            if (key.size() != e.width) return XBASE_ERR_INDEX; // a tag's keys are of one length
            e.keys.insert(e.keys.end(), key.begin(), key.end());
            e.recnos.push_back(r);
        }
    }
    std::vector<uint32_t> order;
    for (size_t t = 0; t < tags.size(); ++t) {
        const TagEntries &e = entries[t];
        index::IndexTag *tag = tags[t]->indexTag();
        auto keyOf = [&](uint32_t i) {
            return std::span<const uint8_t>(e.keys.data() + size_t(i) * e.width, e.width);
        };
        order.resize(e.recnos.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
        // Stable: equal keys stay in record order (a unique tag keeps the first).
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return tag->compareKeys(keyOf(a), keyOf(b)) < 0; });
        std::vector<uint8_t> keys(e.keys.size());
        std::vector<uint32_t> recnos(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            std::memcpy(keys.data() + i * e.width, e.keys.data() + size_t(order[i]) * e.width, e.width);
            recnos[i] = e.recnos[order[i]];
        }
        int filled = tag->fillSorted(keys.data(), e.width, recnos.data(), recnos.size());
        if (filled == 0) continue;
        if (filled != index::kIndexErrArgument) return XBASE_ERR_INDEX;
        for (uint32_t i : order) {
            int s = tag->insert(keyOf(i), e.recnos[i]);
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
        if (open->file->flush() != 0 && status == 0)
            status = XBASE_ERR_WRITE;
        else
            open->file->noteOwnWrites();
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
