// The one view this process has of a table file: the .dbf, its memo file,
// its open index files with their tags, and the lock book. Every handle on
// the file shares it, so a record appended or changed through one handle is
// seen through all of them, and every open tag is kept up to date whichever
// handle writes.
//
// Callers take the locks a change needs before calling the change functions
// here (see XbaseTable); these functions only check, write and keep the tags.
#ifndef XBASE_CORE_SHARED_TABLE_H
#define XBASE_CORE_SHARED_TABLE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "index/index_file.h"
#include "lock/lock_book.h"
#include "lock/registry.h"
#include "memo/memo_file.h"
#include "table/dbf_file.h"
#include "tag/tag_core.h"
#include "xbase/xbase.h"

namespace xbase {

struct OpenIndex {
    std::unique_ptr<index::IndexFile> file;
    std::string path;
    bool production = false;
    bool readOnly = false;
    std::string datePicture; // the tags' (dates in keys)
    std::vector<std::unique_ptr<TagCore>> tags;
    std::vector<std::unique_ptr<index::IndexCursor>> probes; // one per tag, for unique checks
};

class SharedTable {
public:
    ~SharedTable();

    // The shared view of an existing table: found open, a view kept since
    // its last close that still shows the file of that name as it is, or
    // opened now. productionIndex: the date picture the opener opens the
    // production index with, null when it opens none.
    static int acquire(const std::string &realPath, const std::string *productionIndex,
                       std::shared_ptr<SharedTable> *out);
    // Called by the last handle's close (every lock given back, everything
    // written): keeps the view for the next open when it can be checked
    // then, else lets it close.
    static void release(std::shared_ptr<SharedTable> table);
    // A new table file, open.
    static int createNew(const std::string &realPath, const std::vector<FieldSpec> &fields,
                         bool productionIndex, std::shared_ptr<SharedTable> *out);

    DbfFile dbf;
    lock::LockBook locks;
    FileId id;
    std::vector<std::unique_ptr<OpenIndex>> indexes;
    uint32_t tagVersion = 0; // grows when tags are added
    uint32_t generation = 0; // grows when records are removed

    // The memo file (opened on first use). 0 or an error.
    int memoFile(MemoFile **out);
    // Creates the memo file of a new table.
    int createMemoFile();

    // Opens an index file (once) and makes its tags. 0 or an error.
    int openIndex(const std::string &realPath, bool production, const std::string &datePicture,
                  OpenIndex **out);
    // Opens the production index when its file exists. 0 also when none.
    int openProductionIndex(const std::string &datePicture);
    // The production index, created (empty) when missing.
    int productionIndex(const std::string &datePicture, OpenIndex **out);
    // Adds a tag to the production index and fills it from the records.
    int addTag(const XbaseTagInfo &info, const std::string &datePicture, TagCore **out, std::string *why);

    std::vector<TagCore *> allTags() const;
    bool tagsWritable() const;
    OpenIndex *indexOf(const TagCore *tag) const;

    // Changes (the caller holds the locks). 0, XBASE_UNIQUE or an error.
    int changeRecord(uint32_t recno, const uint8_t *oldRecord, const uint8_t *newRecord);
    int addRecord(const uint8_t *record, uint32_t *recno);
    int removeRecords(uint32_t first, uint32_t last);
    int rebuildTags(const std::vector<TagCore *> &tags);

    // Writes everything pending (table tail and header, index nodes).
    int flushAll();
    // Another process may have written: when the files changed on disk,
    // re-reads the header and drops cached records and index nodes.
    int refreshIfChanged();
    // Re-reads the index files (after taking the index lock).
    int refreshIndexes();

private:
    SharedTable() = default;
    // Whether a view kept since its last close shows the files as they are
    // now: the same files under their names, not written since this process
    // read or wrote them, opened in the mode an open now would choose.
    bool stillCurrent(const std::string &realPath, const std::string *productionIndex) const;
    // Whether the view can be checked so at the next open.
    bool keepable() const;
    int uniqueCheck(uint32_t recno, const std::vector<std::vector<uint8_t>> &keys,
                    const std::vector<bool> &in, const std::vector<bool> &changed);
    void noteDiskState();
    int appendWithKeys(const std::vector<TagCore *> &tags, uint32_t recno, const uint8_t *record);
    // Removes the keys of a record an append cut short left past the count,
    // and makes again a tag whose entries it left out of order.
    int clearPastCount(const std::vector<TagCore *> &tags, uint32_t recno);
    int flushIndexes();
    void discardIndexChanges();
    void noteDiskState(int64_t size, int64_t mtime);
    // Runs `load` (a read of the index files) while no other process is
    // changing them: under the index byte held shared when it can be had
    // at once, else as it is, again after a short pause while that read
    // fails (another process's flush half done). *steady: read under the
    // lock, so what it saw was whole.
    int loadSteadily(const std::function<int()> &load, bool *steady);

    std::unique_ptr<MemoFile> memo_;
    int memoStatus_ = 0;
    bool memoTried_ = false;
    int64_t seenSize_ = -1;
    int64_t seenMtime_ = 0;
    uint64_t notedWrites_ = 0;             // dbf.writes() when the size and time were seen
    bool indexOpening_ = false;            // openIndex is reading a new index file
    std::vector<uint8_t> pastCountRecord_; // clearPastCount's copy of what is past the count
};

} // namespace xbase

#endif
