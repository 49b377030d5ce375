// Handle operations: moving in record or tag order, writing changed records
// back, appending, removing, locking, closing.
#include "core/handle.h"

#include <cctype>
#include <cstring>

#include "core/errors.h"
#include "path/file_names.h"
#include "table/field_codec.h"

using xbase::FieldDef;
namespace xi = xbase::index;

// Keeps one handle's position and record buffer in step with the shared table. Callers edit record
// while original holds what the buffer started from; a move first runs flushRecord(), which writes
// the record back if the two differ. Moves go by record number, or through cursor when a tag is
// selected, and end in readRecord() or setEnd(). Changes take a lock on the data first and the
// index lock second; unlock() and close() release them. generation and tagVersion show when
// another handle has changed what this one relies on.
int XbaseTable::fail(int code, const std::string &t1, const std::string &t2) {
    return xbase::reportError(settings, code, t1.empty() ? dbf().path() : t1, t2);
}

// The spaces come first for bytes no field covers, such as the delete mark; blankField() then puts
// in each field's own empty form.
void XbaseTable::blank() {
    std::fill(record.begin(), record.end(), uint8_t(' '));
    for (const FieldDef &f : dbf().fields()) xbase::blankField(f, record.data());
}

// Puts the handle past the last record: with 10 records recno is 11. For an empty table or tag
// both flags are set. original is made equal to the blank buffer so that no flush sees a change.
void XbaseTable::setEnd(bool atBof) {
    recno = dbf().recordCount() + 1;
    eof = true;
    bof = atBof;
    haveRecord = false;
    appending = false;
    blank();
    original = record;
}

// After records were removed through another handle, the position and buffer here may stand for a
// different record. The handle goes to the end, and an unsaved change is dropped rather than
// written to the wrong record.
void XbaseTable::checkGeneration() {
    if (generation == shared->generation) return;
    generation = shared->generation;
    cursorSynced = false;
    setEnd(false);
}

void XbaseTable::cancelAppend() {
    if (!appending) return;
    appending = false;
    record = original;
}

int XbaseTable::readRecord(uint32_t target) {
    if (settings && settings->readLock && !exclusive()) {
        int status = shared->locks.lockRecord(id, target, attempts());
        // A lock held by someone else returns before anything changes, so the handle keeps its old
        // record and the caller can try again.
        if (status == XBASE_LOCKED) return status;
        if (status != 0) return fail(XBASE_ERR_LOCK);
    }
    int status = shared->dbf.readRecord(target, record.data());
    if (status != 0) {
        setEnd(false);
        return fail(status);
    }
    original = record;
    recno = target;
    haveRecord = true;
    bof = eof = false;
    return 0;
}

int XbaseTable::lockForChange(uint32_t target) {
    if (exclusive()) return 0;
    int status = shared->locks.lockRecord(id, target, attempts());
    if (status == XBASE_ERR_LOCK) return fail(status);
    return status;
}

int XbaseTable::lockForAppend() {
    if (exclusive()) return 0;
    bool held = shared->locks.processHoldsAppend();
    int status = shared->locks.lockAppend(id, attempts());
    if (status == XBASE_ERR_LOCK) return fail(status);
    // If this process already held the append lock, no other could have added records and the
    // count is still right.
    if (status == 0 && !held) {
        shared->dbf.dropCache();
        shared->dbf.refreshHeader(); // another process may have appended
    }
    return status;
}

int XbaseTable::lockIndexesForChange() {
    if (exclusive() || shared->indexes.empty()) return 0;
    bool newly = false;
    int status = shared->locks.lockIndex(id, attempts(), &newly);
    if (status == XBASE_ERR_LOCK) return fail(status);
    // While the lock was not held another process may have changed the index files, so they are
    // read again once, when the lock is new.
    if (status == 0 && newly && shared->refreshIndexes() != 0) return fail(XBASE_ERR_INDEX);
    return status;
}

// Writes the current record back if the buffer was changed, and gives up a started append, which
// only append() completes. Moves stop when this returns a status.
int XbaseTable::flushRecord() {
    checkGeneration();
    if (appending) {
        cancelAppend();
        return 0;
    }
    if (!haveRecord || recno < 1 || recno > dbf().recordCount()) return 0;
    if (record == original) return 0;
    if (readOnly()) {
        // The change is undone, or each later move would fail in the same way.
        record = original;
        return fail(XBASE_ERR_READ_ONLY);
    }
    int status = lockForChange(recno);
    if (status == 0) status = lockIndexesForChange();
    if (status != 0) return status; // locked: the change stays for a retry
    status = shared->changeRecord(recno, original.data(), record.data());
    if (status == 0) {
        original = record;
        // The record's key may have changed, and with it its place in the tag.
        cursorSynced = false;
        return 0;
    }
    record = original; // nothing was written
    if (status == XBASE_UNIQUE) return status;
    return fail(status);
}

void XbaseTable::positionAfterWrite(uint32_t target) {
    recno = target;
    original = record;
    haveRecord = true;
    appending = false;
    bof = eof = false;
    cursorSynced = false;
}

int XbaseTable::goCursorRecord() {
    uint32_t target = cursor->currentRecord();
    if (target < 1 || target > dbf().recordCount()) {
        setEnd(false);
        return XBASE_NO_ENTRY;
    }
    int status = readRecord(target);
    if (status == 0) cursorSynced = true;
    return status;
}

// Steps the cursor over entries whose record is not counted in the table
// (an append cut short leaves its keys past the count): no walk returns
// them. Takes and returns a cursor status.
int XbaseTable::passUncounted(int status, bool forward) {
    // In a table of 10 an entry for record 11 is stepped over. A non-zero status is returned
    // untouched, so callers can pass in the result of first() or next() directly.
    uint32_t count = dbf().recordCount();
    while (status == 0 && cursor->positioned() &&
           (cursor->currentRecord() < 1 || cursor->currentRecord() > count))
        status = forward ? cursor->next() : cursor->previous();
    return status;
}

// Puts the cursor on the current record's entry: 0 there, 2 on the entry
// after it (the record is not in the tag), 3 no entry at or after it.
int XbaseTable::syncCursor() {
    // The flag alone is not enough: a failed read can leave the cursor on another entry while
    // recno stays.
    if (cursorSynced && cursor->positioned() && cursor->currentRecord() == recno) return 0;
    std::vector<uint8_t> key;
    // The key comes from original, not record, as the tag holds the key of what is in the file.
    if (selected->core->keyFor(original.data(), recno, dbf().recordCount(), &key) != 0)
        return fail(XBASE_ERR_INDEX, selected->core->name());
    int status = cursor->seekEntry(key, recno);
    if (status < 0) return fail(XBASE_ERR_INDEX, selected->core->name());
    // An equal key found under another record number is not this record's entry, so it counts as
    // the next greater.
    if (status == 0 && cursor->currentRecord() != recno) status = xi::kIndexNextGreater;
    cursorSynced = status == 0;
    return status;
}

int XbaseTable::top() {
    int status = flushRecord();
    if (status != 0) return status;
    if (shared->refreshIfChanged() != 0) return fail(XBASE_ERR_READ);
    if (!selected) {
        if (dbf().recordCount() == 0) {
            setEnd(true);
            return XBASE_EOF;
        }
        return readRecord(1);
    }
    status = passUncounted(cursor->first(), true);
    if (status == xi::kIndexEnd) {
        setEnd(true);
        return XBASE_EOF;
    }
    if (status != 0) return fail(XBASE_ERR_INDEX, selected->core->name());
    return goCursorRecord();
}

int XbaseTable::bottom() {
    int status = flushRecord();
    if (status != 0) return status;
    if (shared->refreshIfChanged() != 0) return fail(XBASE_ERR_READ);
    if (!selected) {
        uint32_t count = dbf().recordCount();
        if (count == 0) {
            setEnd(true);
            return XBASE_EOF;
        }
        return readRecord(count);
    }
    status = passUncounted(cursor->last(), false);
    if (status == xi::kIndexEnd || status == xi::kIndexStart) {
        setEnd(true);
        return XBASE_EOF;
    }
    if (status != 0) return fail(XBASE_ERR_INDEX, selected->core->name());
    return goCursorRecord();
}

int XbaseTable::go(long target) {
    int status = flushRecord();
    if (status != 0) return status;
    // A number out of range by the known count may be a record another process has just added, so
    // the file is looked at again before this is an error.
    if (target < 1 || uint64_t(target) > dbf().recordCount()) {
        if (shared->refreshIfChanged() != 0) return fail(XBASE_ERR_READ);
        if (target < 1 || uint64_t(target) > dbf().recordCount()) return fail(XBASE_ERR_RECORD);
    }
    cursorSynced = false;
    return readRecord(uint32_t(target));
}

// Moves count records from the current one. Without a tag this is plain arithmetic: in a table of
// 10, skip(3) from 9 ends at eof with recno 11, and skip(-1) from there gives 10.
int XbaseTable::skip(long count) {
    int status = flushRecord();
    if (status != 0) return status;
    uint32_t total = dbf().recordCount();
    if (count == 0) {
        if (eof || !haveRecord) return XBASE_EOF;
        return readRecord(recno);
    }
    if (!selected) {
        int64_t from = eof ? int64_t(total) + 1 : int64_t(recno);
        int64_t target = from + count;
        if (target > int64_t(total)) {
            setEnd(false);
            return XBASE_EOF;
        }
        if (target < 1) {
            if (total == 0) {
                setEnd(true);
                return XBASE_BOF;
            }
            // Going before the first record leaves the handle on record 1 with bof set;
            // readRecord() clears the flag, so it is set afterwards.
            status = readRecord(1);
            if (status != 0) return status;
            bof = true;
            return XBASE_BOF;
        }
        return readRecord(uint32_t(target));
    }

    if (eof || !haveRecord) {
        if (count > 0) return XBASE_EOF;
        status = passUncounted(cursor->last(), false);
        if (status == xi::kIndexEnd || status == xi::kIndexStart) {
            setEnd(true);
            return XBASE_BOF;
        }
        if (status != 0) return fail(XBASE_ERR_INDEX, selected->core->name());
        // last() has already made one step back from the end, so skip(-1) has none left.
        ++count;
    } else {
        status = syncCursor();
        if (status < 0) return status;
        // The cursor already stands on the entry after the missing record, which is one step
        // forward: skip(1) is done here, while skip(-1) still goes back one.
        if (status == xi::kIndexNextGreater && count > 0) --count;
        if (status == xi::kIndexEnd) {
            if (count > 0) {
                setEnd(false);
                return XBASE_EOF;
            }
            // The record would come after every entry, so stepping back begins at the last one,
            // and that counts as a step.
            if (passUncounted(cursor->last(), false) != 0) {
                setEnd(true);
                return XBASE_BOF;
            }
            ++count;
        }
    }
    while (count != 0) {
        status = count > 0 ? passUncounted(cursor->next(), true) : passUncounted(cursor->previous(), false);
        if (status == xi::kIndexEnd) {
            setEnd(false);
            return XBASE_EOF;
        }
        if (status == xi::kIndexStart) {
            if (passUncounted(cursor->first(), true) != 0) {
                setEnd(true);
                return XBASE_BOF;
            }
            status = goCursorRecord();
            if (status != 0) return status;
            bof = true;
            return XBASE_BOF;
        }
        if (status != 0) return fail(XBASE_ERR_INDEX, selected->core->name());
        count += count > 0 ? -1 : 1;
    }
    return goCursorRecord();
}

int XbaseTable::seekStart() {
    int status = flushRecord();
    if (status != 0) return status;
    if (!selected) return XBASE_NO_TAG;
    if (shared->refreshIfChanged() != 0) return fail(XBASE_ERR_READ);
    return 0;
}

// Goes to the entry with the key, or to the next greater one with XBASE_NOT_FOUND, so a miss still
// moves the table. With no entry to follow it returns XBASE_EOF.
int XbaseTable::seekKey(const std::vector<uint8_t> &key) {
    int status = cursor->seek(key);
    uint32_t count = dbf().recordCount();
    if ((status == 0 || status == xi::kIndexNextGreater) && cursor->positioned() &&
        (cursor->currentRecord() < 1 || cursor->currentRecord() > count)) {
        int found = status;
        status = passUncounted(0, true);
        if (status == 0) {
            // Past an uncounted entry the one reached may still hold the key.
            std::span<const uint8_t> at = cursor->currentKey();
            // Only the length of the sought key is compared, so an entry that begins with the key
            // counts as a match.
            bool same = at.size() >= key.size() && std::memcmp(at.data(), key.data(), key.size()) == 0;
            status = found == 0 && same ? 0 : xi::kIndexNextGreater;
        }
    }
    if (status == xi::kIndexEnd) {
        setEnd(false);
        return XBASE_EOF;
    }
    if (status != 0 && status != xi::kIndexNextGreater) return fail(XBASE_ERR_INDEX, selected->core->name());
    int moved = goCursorRecord();
    if (moved != 0) return moved;
    return status == 0 ? XBASE_OK : XBASE_NOT_FOUND;
}

int XbaseTable::seekText(const char *text) {
    int status = seekStart();
    if (status != 0) return status;
    std::vector<uint8_t> key;
    if (selected->core->seekKeyFromText(text ? text : "", &key) != 0)
        return fail(XBASE_ERR_ARGUMENT, text ? text : "", "is not a key of tag " + selected->core->name());
    return seekKey(key);
}

int XbaseTable::seekNumber(double value) {
    int status = seekStart();
    if (status != 0) return status;
    std::vector<uint8_t> key;
    if (selected->core->seekKeyFromNumber(value, &key) != 0)
        return fail(XBASE_ERR_ARGUMENT, "number seek on a character tag", selected->core->name());
    return seekKey(key);
}

// The buffer is kept, so the new record begins as a copy of the current one; original keeps that
// record for cancelAppend().
int XbaseTable::appendStart(bool useMemoEntries) {
    int status = flushRecord();
    if (status != 0) return status;
    appending = true;
    if (!useMemoEntries) {
        // Clears the memo block numbers, as otherwise the new record would point to the current
        // record's memo entries.
        for (const FieldDef &f : dbf().fields())
            if (xbase::isMemoField(f, dbf().isVfp())) xbase::setMemoBlock(f, record.data(), 0);
    }
    return 0;
}

// Adds the buffer as a new record, with or without appendStart() before it. When a lock is refused
// the buffer and the append stay as they are, so the call can be repeated; a failed addRecord()
// puts the previous contents back.
int XbaseTable::append() {
    checkGeneration();
    if (readOnly()) {
        cancelAppend();
        return fail(XBASE_ERR_READ_ONLY);
    }
    int status = lockForAppend();
    if (status == 0) status = lockIndexesForChange();
    if (status != 0) return status;
    uint32_t added = 0;
    status = shared->addRecord(record.data(), &added);
    if (status != 0) {
        if (appending)
            cancelAppend();
        else
            record = original;
        if (status == XBASE_UNIQUE) return status;
        return fail(status);
    }
    positionAfterWrite(added);
    return 0;
}

int XbaseTable::writeAt(long target) {
    checkGeneration();
    uint32_t count = dbf().recordCount();
    if (target == long(count) + 1) return append();
    if (target < 1 || uint64_t(target) > count) return fail(XBASE_ERR_RECORD);
    if (readOnly()) return fail(XBASE_ERR_READ_ONLY);
    int status = lockForChange(uint32_t(target));
    if (status == 0) status = lockIndexesForChange();
    if (status != 0) return status;
    std::vector<uint8_t> old(record.size());
    // The old bytes are read from the table, since original belongs to the current record, which
    // may be another one.
    status = shared->dbf.readRecord(uint32_t(target), old.data());
    if (status == 0) status = shared->changeRecord(uint32_t(target), old.data(), record.data());
    if (status == XBASE_UNIQUE) return status;
    if (status != 0) return fail(status);
    positionAfterWrite(uint32_t(target));
    return 0;
}

int XbaseTable::remove(long first, long last) {
    cancelAppend();
    int status = flushRecord();
    if (status != 0) return status;
    if (readOnly()) return fail(XBASE_ERR_READ_ONLY);
    if (first < 1) first = 1;
    if (last < first) return 0;
    if (!exclusive()) {
        status = shared->locks.lockFile(id, attempts());
        if (status == XBASE_ERR_LOCK) return fail(status);
        if (status != 0) return status;
        shared->dbf.refreshHeader();
        status = lockIndexesForChange();
        if (status != 0) return status;
    }
    status = shared->removeRecords(uint32_t(first), uint32_t(last));
    // Taken over before setEnd() so that the next checkGeneration() here finds no difference;
    // other handles still hold the old value and reset themselves.
    generation = shared->generation;
    setEnd(false);
    if (status != 0) return fail(status);
    return shared->flushAll() == 0 ? 0 : fail(XBASE_ERR_WRITE);
}

// Only the buffer is marked; the next flush or write stores the mark, and the record stays in the
// table until remove() is called for it.
int XbaseTable::markDeleted(bool deleted) {
    checkGeneration();
    if (!haveRecord && !appending) return fail(XBASE_ERR_RECORD, dbf().path(), "no current record");
    record[0] = uint8_t(deleted ? '*' : ' ');
    return 0;
}

int XbaseTable::lockFile() {
    int status = shared->locks.lockFile(id, attempts());
    if (status == XBASE_ERR_LOCK) return fail(status);
    if (status == 0) shared->dbf.refreshHeader();
    return status;
}

int XbaseTable::lockRecord(uint32_t target) {
    int status = shared->locks.lockRecord(id, target, attempts());
    if (status == XBASE_ERR_LOCK) return fail(status);
    // A record read under its lock is read from the file: another process
    // may have written it since the window was read.
    if (status == 0) shared->dbf.dropCache();
    return status;
}

int XbaseTable::lockIndexes() {
    bool newly = false;
    int status = shared->locks.lockIndex(id, attempts(), &newly);
    if (status == XBASE_ERR_LOCK) return fail(status);
    if (status == 0 && newly && shared->refreshIndexes() != 0) return fail(XBASE_ERR_INDEX);
    return status;
}

int XbaseTable::unlock() {
    int status = flushRecord();
    int flushed = shared->flushAll();
    shared->locks.releaseAll(id);
    if (status != 0) return status;
    return flushed == 0 ? 0 : fail(XBASE_ERR_WRITE);
}

// Ends the handle's use of the shared table; the caller deletes the object afterwards. A started
// append is dropped, and the locks are freed even if a flush failed.
int XbaseTable::close(bool keepView) {
    cancelAppend();
    int status = flushRecord();
    int flushed = shared->flushAll();
    shared->locks.releaseAll(id);
    shared->locks.releaseOpen(id);
    xbase::unregisterHandle(id);
    *open = false;
    cursor.reset();
    tags.clear();
    if (keepView && status == 0 && flushed == 0) xbase::SharedTable::release(std::move(shared));
    shared.reset();
    if (status != 0) return status;
    // Calls reportError() directly because fail() would ask dbf() for a path after shared is gone.
    return flushed == 0 ? 0 : xbase::reportError(settings, XBASE_ERR_WRITE);
}

// Adds tags new to this handle and keeps the existing objects, so pointers given out earlier, and
// selected, stay valid.
void XbaseTable::syncTags() {
    if (tagVersion == shared->tagVersion) return;
    tagVersion = shared->tagVersion;
    for (xbase::TagCore *core : shared->allTags()) {
        bool known = false;
        for (const auto &t : tags)
            if (t->core == core) known = true;
        if (known) continue;
        auto tag = std::make_unique<XbaseTag>();
        tag->table = this;
        tag->core = core;
        tag->keyExpr.root = core->keyNode();
        tag->keyExpr.table = this;
        tag->keyExpr.tableOpen = open;
        tag->keyExpr.settings = settings;
        tags.push_back(std::move(tag));
    }
}

// Leaves the current record where it is; the new cursor is placed by syncCursor() at the next
// skip(). Null goes back to record number order.
int XbaseTable::selectTag(XbaseTag *tag) {
    if (tag && tag->table != this) return fail(XBASE_ERR_ARGUMENT, "tag of another table");
    selected = tag;
    cursorSynced = false;
    if (!tag) {
        cursor.reset();
        return 0;
    }
    cursor = tag->core->indexTag()->openCursor();
    return cursor ? 0 : fail(XBASE_ERR_INDEX, tag->core->name());
}

int XbaseTable::memoText(const FieldDef &field, std::string *text) {
    text->clear();
    uint32_t block = xbase::memoBlock(field, record.data());
    // Block 0 stands for an empty memo, so the memo file is not needed.
    if (block == 0) return 0;
    xbase::MemoFile *memo = nullptr;
    int status = shared->memoFile(&memo);
    if (status != 0) return fail(status, dbf().path(), "memo file");
    status = memo->read(block, text);
    if (status != 0) return fail(status, memo->path());
    return 0;
}

int XbaseTable::assignMemo(const FieldDef &field, const char *text, unsigned length) {
    if (readOnly()) return fail(XBASE_ERR_READ_ONLY);
    if (length == 0 || !text) {
        xbase::setMemoBlock(field, record.data(), 0);
        return 0;
    }
    xbase::MemoFile *memo = nullptr;
    int status = shared->memoFile(&memo);
    if (status != 0) return fail(status, dbf().path(), "memo file");
    uint32_t block = 0;
    // The text goes to the memo file at once, but only the buffer gets its block number, so the
    // stored record refers to it only after a flush or write.
    status = memo->write(std::string_view(text, length), &block);
    if (status != 0) return fail(status, memo->path());
    xbase::setMemoBlock(field, record.data(), block);
    return 0;
}

namespace xbase {

// Makes a handle on an open shared table for the caller to close and delete. On a failure the
// handle is unregistered and *out is left alone.
int openHandle(XbaseSettings *settings, const std::shared_ptr<SharedTable> &shared, XbaseTable **out) {
    auto handle = std::make_unique<XbaseTable>();
    handle->settings = settings;
    handle->shared = shared;
    handle->id = registerHandle(handle.get());
    std::string alias = baseNameOf(shared->dbf.path());
    for (char &c : alias) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    handle->alias = alias;
    handle->record.assign(shared->dbf.recordLength(), ' ');
    handle->generation = shared->generation;
    for (size_t i = 0; i < shared->dbf.fields().size(); ++i) {
        auto field = std::make_unique<XbaseField>();
        field->table = handle.get();
        field->index = int(i);
        handle->fields.push_back(std::move(field));
    }
    int status = shared->locks.lockOpen(handle->id, settings->exclusive != 0,
                                        settings->lockAttempts < 0 ? 1 : settings->lockAttempts);
    if (status != 0) {
        unregisterHandle(handle->id);
        return status == XBASE_LOCKED ? XBASE_ERR_EXCLUSIVE : XBASE_ERR_LOCK;
    }
    // Needs the buffer sized above, as blank() fills only what is there.
    handle->setEnd(false);
    *out = handle.release();
    return 0;
}

} // namespace xbase
