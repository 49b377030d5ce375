// The calls on a table handle: opening, creating and closing tables,
// table-wide accessors and i4open; moving through a table (top, bottom,
// skip, go, seek and the position flags); the record buffer, appending,
// writing and removing records; explicit locks and unlocking. Modules reach
// them through xbase/xbase.h; each call checks its handle and hands the work
// to it (core/handle.h), knowing no file format itself.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <strings.h>

#include "api/api_support.h"
#include "core/errors.h"
#include "core/flavour.h"
#include "path/file_names.h"

using namespace xbase;

namespace {

// Turns C calls on a table into work on its handle; a null handle is answered with an error code
// or an empty value. Opening resolves the name, gets the SharedTable for that path, makes a handle
// on it, opens the production index if wanted, takes over the tags and goes to the top. Creating
// makes a new file from the field list, then a handle and its tags, and removes the files again if
// a tag fails. The handle lives until xbase_close() deletes it, and its fields and tags end with
// it.
constexpr int kMaxFieldList = 4096; // bound on walking a caller's list

std::string withExtension(const std::string &name, const char *ext) {
    return hasExtension(name) ? name : name + "." + ext;
}

// Finds an existing table file: the name as given, or with ".dbf" added.
std::optional<std::string> findTableFile(const std::string &name) {
    // For "customers" this tries "customers.dbf" and then plain "customers"; a name with an
    // extension is looked up only as given.
    if (!hasExtension(name)) {
        if (auto path = resolveExisting(name + ".dbf")) return path;
    }
    return resolveExisting(name);
}

// Makes the tags one after another and stops at the first that fails, leaving the earlier ones to
// the caller, which removes the files. A null list or a null name ends the walk.
int createTags(XbaseTable *table, const XbaseTagInfo *tags) {
    for (int i = 0; tags && tags[i].name && i < kMaxFieldList; ++i) {
        TagCore *core = nullptr;
        std::string why;
        int status = table->shared->addTag(tags[i], datePictureOf(table->settings), &core, &why);
        if (status != 0)
            return table->fail(status, tags[i].name,
                               why.empty() ? (tags[i].expression ? tags[i].expression : "") : why);
    }
    // addTag() works on the shared table; the handle sees the new tags only after this.
    table->syncTags();
    return 0;
}

} // namespace

extern "C" XbaseTable *xbase_open(XbaseSettings *settings, const char *name) {
    if (!settings) return nullptr;
    if (!name || !*name) {
        reportError(settings, XBASE_ERR_ARGUMENT, "no table name");
        return nullptr;
    }
    std::optional<std::string> path = findTableFile(name);
    if (!path) {
        // A name without extension was tried with ".dbf" first.
        reportError(settings, XBASE_ERR_OPEN, pathForMessage(withExtension(name, "dbf")), "file not found");
        return nullptr;
    }
    std::shared_ptr<SharedTable> shared;
    const std::string datePicture = datePictureOf(settings);
    int status = SharedTable::acquire(*path, settings->autoOpen ? &datePicture : nullptr, &shared);
    if (status != 0) {
        reportError(settings, status, *path);
        return nullptr;
    }
    XbaseTable *table = nullptr;
    status = openHandle(settings, shared, &table);
    if (status != 0) {
        reportError(settings, status, *path);
        return nullptr;
    }
    if (settings->autoOpen) {
        status = shared->openProductionIndex(datePictureOf(settings));
        if (status != 0) {
            // Reported while the handle still exists, since fail() reads its settings; the handle
            // was never given out, so it is closed and deleted here.
            table->fail(status, *path, "production index");
            table->close();
            delete table;
            return nullptr;
        }
    }
    table->syncTags();
    // The status is not passed on: an empty table still opens, standing at its end with eof set.
    table->top();
    return table;
}

extern "C" XbaseTable *xbase_create(XbaseSettings *settings, const char *name, const XbaseFieldInfo *fields,
                                    const XbaseTagInfo *tags) {
    if (!settings) return nullptr;
    if (!name || !*name || !fields) {
        reportError(settings, XBASE_ERR_ARGUMENT, "no table name or field list");
        return nullptr;
    }
    std::string fileName = withExtension(name, "dbf");
    if (resolveExisting(fileName)) {
        reportError(settings, XBASE_ERR_CREATE, pathForMessage(fileName), "file exists");
        return nullptr;
    }
    std::optional<std::string> path = resolveForCreate(fileName);
    if (!path) {
        reportError(settings, XBASE_ERR_CREATE, pathForMessage(fileName), "directory not found");
        return nullptr;
    }
    std::vector<FieldSpec> specs;
    for (int i = 0; fields[i].name; ++i) {
        // 4096 fields pass; a name found at index 4096 ends the call before any file is made.
        if (i >= kMaxFieldList) {
            reportError(settings, XBASE_ERR_FIELD, *path, "too many fields");
            return nullptr;
        }
        FieldSpec spec;
        spec.name = std::string(fields[i].name, strnlen(fields[i].name, 64));
        spec.type = static_cast<char>(fields[i].type);
        spec.width = fields[i].width;
        spec.decimals = fields[i].decimals;
        specs.push_back(spec);
    }
    bool withTags = tags && tags[0].name;
    std::shared_ptr<SharedTable> shared;
    int status = SharedTable::createNew(*path, specs, withTags, &shared);
    if (status != 0) {
        reportError(settings, status, *path, status == XBASE_ERR_FIELD ? "bad field list" : "");
        return nullptr;
    }
    // A production index left by a table of this name that is gone is not ours.
    bool staleIndex = false;
    std::string indexPath = companionPath(*path, kIndexExtension, &staleIndex);
    // Removed before the handle is made, so that createTags() starts without the old index.
    if (staleIndex) ::unlink(indexPath.c_str());

    XbaseTable *table = nullptr;
    status = openHandle(settings, shared, &table);
    if (status != 0) {
        reportError(settings, status, *path);
        return nullptr;
    }
    if (withTags && createTags(table, tags) != 0) {
        // Leave nothing half made behind.
        bool memoExists = false;
        std::string memoPath = companionPath(*path, kNewMemoExtension, &memoExists);
        // Passing false keeps close() from handing the shared table to release(), as its files are
        // about to be removed.
        table->close(false);
        delete table;
        ::unlink(path->c_str());
        if (memoExists) ::unlink(memoPath.c_str());
        bool indexExists = false;
        std::string idx = companionPath(*path, kIndexExtension, &indexExists);
        if (indexExists) ::unlink(idx.c_str());
        return nullptr;
    }
    return table;
}

// Deletes the handle even when close() reports a failure, so the pointer must not be used again
// whatever the status.
extern "C" int xbase_close(XbaseTable *table) {
    if (!table) return XBASE_ERR_ARGUMENT;
    int status = table->close();
    delete table;
    return status;
}

extern "C" const char *xbase_alias(XbaseTable *table) { return table ? table->alias.c_str() : ""; }

extern "C" int xbase_readOnly(XbaseTable *table) { return table && table->readOnly() ? 1 : 0; }

extern "C" int xbase_fieldCount(XbaseTable *table) { return table ? int(table->fields.size()) : 0; }

// Gives the live buffer, not a copy: bytes changed through it are seen by flushRecord(), which
// compares the buffer with the original.
extern "C" char *xbase_recordBuffer(XbaseTable *table) {
    return table ? reinterpret_cast<char *>(table->record.data()) : nullptr;
}

extern "C" unsigned xbase_recordWidth(XbaseTable *table) {
    return table ? unsigned(table->record.size()) : 0;
}

// Tells whether the table is flagged as having a production index that exists on disk but is not
// open, and gives its path. The path stays good until a later call finds one, for this or another
// table.
extern "C" int xbase_productionIndexUnopened(XbaseTable *table, const char **name) {
    static std::string lastName;
    if (name) *name = "";
    if (!table || !table->shared->dbf.productionIndexFlag()) return 0;
    bool exists = false;
    std::string path = companionPath(table->dbf().path(), kIndexExtension, &exists);
    if (!exists) return 0;
    // Paths are compared without regard to case, so an index opened by hand under another spelling
    // counts as open.
    for (const auto &open : table->shared->indexes)
        if (open->production || ::strcasecmp(open->path.c_str(), path.c_str()) == 0) return 0;
    lastName = path;
    if (name) *name = lastName.c_str();
    return 1;
}

extern "C" long xbase_recordCount(XbaseTable *table) { return table ? long(table->dbf().recordCount()) : 0; }

extern "C" long xbase_recordNumber(XbaseTable *table) {
    if (!table) return 0;
    // At the end this is the record count plus one, 11 for a table of 10; during an append it is
    // still the number from before appendStart().
    return table->haveRecord || table->appending ? long(table->recno) : (table->eof ? long(table->recno) : 0);
}

// The time comes out in nanoseconds: 2 seconds and 5 nanoseconds give 2000000005. On a failure
// neither output is written.
extern "C" int xbase_fileStamp(XbaseTable *table, long long *size, long long *mtime) {
    struct stat st;
    if (!table || !size || !mtime) return XBASE_ERR_ARGUMENT;
    if (table->dbf().fd() < 0 || ::fstat(table->dbf().fd(), &st) != 0) return XBASE_ERR_READ;
    *size = static_cast<long long>(st.st_size);
    *mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return 0;
}

extern "C" int xbase_flush(XbaseTable *table) {
    if (!table) return XBASE_ERR_ARGUMENT;
    int status = table->flushRecord();
    // Runs even if the record could not be written, so other pending writes still go out; the
    // record's error is the one returned.
    int flushed = table->shared->flushAll();
    if (status != 0) return status;
    return flushed == 0 ? 0 : table->fail(XBASE_ERR_WRITE);
}

extern "C" int xbase_flushAllTags(XbaseTable *table) { return xbase_flush(table); }

extern "C" XbaseIndex *i4open(XbaseTable *table, const char *name) {
    if (!table) return nullptr;
    if (!name || !*name) {
        table->fail(XBASE_ERR_ARGUMENT, "no index name");
        return nullptr;
    }
    std::string fileName = withExtension(name, kIndexExtension);
    std::optional<std::string> path = resolveExisting(fileName);
    if (!path) {
        table->fail(XBASE_ERR_OPEN, pathForMessage(fileName), "index file not found");
        return nullptr;
    }
    OpenIndex *open = nullptr;
    int status = table->shared->openIndex(*path, false, datePictureOf(table->settings), &open);
    if (status != 0) {
        table->fail(status, *path);
        return nullptr;
    }
    // If openIndex() gave an index this table already has a handle on, that handle is returned and
    // no second one is added.
    for (const auto &existing : table->indexHandles)
        if (existing->index == open) return existing.get();
    auto handle = std::make_unique<XbaseIndex>();
    handle->table = table;
    handle->index = open;
    table->indexHandles.push_back(std::move(handle));
    // Brings in the index's tags, so they can be found and selected at once.
    table->syncTags();
    return table->indexHandles.back().get();
}

extern "C" int xbase_indexClose(XbaseIndex *index) {
    // Index files stay open as long as their table: other handles share them.
    if (!index) return XBASE_ERR_ARGUMENT;
    // Only flushes; the handle stays in the table's list and remains usable until the table
    // closes.
    return index->index->file->flush() == 0 ? 0 : index->table->fail(XBASE_ERR_WRITE);
}

// Moving through a table.

extern "C" int xbase_top(XbaseTable *table) { return table ? table->top() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_bottom(XbaseTable *table) { return table ? table->bottom() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_skip(XbaseTable *table, long count) {
    return table ? table->skip(count) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_go(XbaseTable *table, long record) {
    return table ? table->go(record) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_bof(XbaseTable *table) { return table && table->bof ? 1 : 0; }
extern "C" int xbase_eof(XbaseTable *table) { return table && table->eof ? 1 : 0; }
extern "C" int xbase_deleted(XbaseTable *table) {
    return table && !table->record.empty() && table->record[0] == '*' ? 1 : 0;
}
extern "C" int xbase_delete(XbaseTable *table) {
    return table ? table->markDeleted(true) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_recall(XbaseTable *table) {
    return table ? table->markDeleted(false) : XBASE_ERR_ARGUMENT;
}
// A null key is passed on, and seekText() treats it as empty text.
extern "C" int xbase_seek(XbaseTable *table, const char *key) {
    return table ? table->seekText(key) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_seekDouble(XbaseTable *table, double key) {
    return table ? table->seekNumber(key) : XBASE_ERR_ARGUMENT;
}

// The record buffer, appending, writing and removing records.

extern "C" int xbase_blankRecord(XbaseTable *table) {
    if (!table) return XBASE_ERR_ARGUMENT;
    table->blank();
    return 0;
}
// Any non-zero value keeps the memo block numbers of the current buffer; 0 clears them, so the new
// record starts with empty memos.
extern "C" int xbase_appendStart(XbaseTable *table, int useMemoEntries) {
    return table ? table->appendStart(useMemoEntries != 0) : XBASE_ERR_ARGUMENT;
}
extern "C" int xbase_append(XbaseTable *table) { return table ? table->append() : XBASE_ERR_ARGUMENT; }
// A record number one past the count appends: 11 on a table of 10 records.
extern "C" int xbase_writeRecord(XbaseTable *table, long record) {
    return table ? table->writeAt(record) : XBASE_ERR_ARGUMENT;
}
// A first number below 1 counts as 1, and a last number below the first removes nothing.
extern "C" int xbase_removeRecords(XbaseTable *table, long first, long last) {
    return table ? table->remove(first, last) : XBASE_ERR_ARGUMENT;
}

// Explicit locks and unlocking.

extern "C" int xbase_lockFile(XbaseTable *table) { return table ? table->lockFile() : XBASE_ERR_ARGUMENT; }
extern "C" int xbase_lockRecord(XbaseTable *table, long record) {
    if (!table) return XBASE_ERR_ARGUMENT;
    if (record < 1) return table->fail(XBASE_ERR_RECORD);
    return table->lockRecord(uint32_t(record));
}
extern "C" int xbase_lockIndexes(XbaseTable *table) {
    return table ? table->lockIndexes() : XBASE_ERR_ARGUMENT;
}
// Saves a changed record before the locks go, so its failure can show up as this call's status.
extern "C" int xbase_unlock(XbaseTable *table) { return table ? table->unlock() : XBASE_ERR_ARGUMENT; }
