// The objects behind the public handles: an open table handle with its own
// position, record buffer and selected tag over the shared view of its file;
// its fields, tags, index files and parsed expressions.
//
// A handle writes its changed record back when it moves, unlocks, flushes or
// closes. The locks a change needs are taken automatically (record, append,
// index) unless the table is open exclusively, and are held until
// xbase_unlock or close, as explicit locks are.
#ifndef XBASE_CORE_HANDLE_H
#define XBASE_CORE_HANDLE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/shared_table.h"
#include "expr/ast.h"
#include "xbase/xbase.h"

struct XbaseField {
    XbaseTable *table = nullptr;
    int index = 0;
};

struct XbaseExpr {
    std::unique_ptr<xbase::expr::Node> owned;
    const xbase::expr::Node *root = nullptr;
    XbaseTable *table = nullptr;     // whose current record it reads; may be null
    std::shared_ptr<bool> tableOpen; // false once that table is closed
    XbaseSettings *settings = nullptr;
    std::string result;
};

struct XbaseTag {
    XbaseTable *table = nullptr;
    xbase::TagCore *core = nullptr;
    XbaseExpr keyExpr;
    std::string keyText;
};

struct XbaseIndex {
    XbaseTable *table = nullptr;
    xbase::OpenIndex *index = nullptr;
};

struct XbaseTable {
    uint32_t id = 0;
    std::shared_ptr<bool> open = std::make_shared<bool>(true); // seen by expressions
    XbaseSettings *settings = nullptr;
    std::shared_ptr<xbase::SharedTable> shared;
    std::string alias;

    std::vector<uint8_t> record;   // the buffer callers read and change
    std::vector<uint8_t> original; // the record as read, to see changes
    uint32_t recno = 0;            // current record; count + 1 past the end
    bool bof = false, eof = false;
    bool haveRecord = false; // record `recno` is in the buffer
    bool appending = false;  // between appendStart and append
    uint32_t generation = 0;

    XbaseTag *selected = nullptr;
    std::unique_ptr<xbase::index::IndexCursor> cursor;
    bool cursorSynced = false;
    std::vector<std::unique_ptr<XbaseTag>> tags;
    uint32_t tagVersion = 0;
    std::vector<std::unique_ptr<XbaseField>> fields;
    std::vector<std::unique_ptr<XbaseIndex>> indexHandles;
    std::string textBuffer;
    std::string memoBuffer;

    const xbase::DbfFile &dbf() const { return shared->dbf; }
    bool readOnly() const { return shared->dbf.readOnly(); }
    bool exclusive() const { return shared->locks.exclusiveOpen(); }
    int attempts() const { return settings ? settings->lockAttempts : -1; }
    int fail(int code, const std::string &t1 = std::string(), const std::string &t2 = std::string());

    // Position.
    int flushRecord();
    int top();
    int bottom();
    int skip(long count);
    int go(long recno);
    int seekText(const char *text);
    int seekNumber(double value);
    // Shared by the seeks: flushes the record and checks for a tag (0 or a code).
    int seekStart();
    // Positions on key or the next greater entry.
    int seekKey(const std::vector<uint8_t> &key);

    // Records.
    void blank();
    int appendStart(bool useMemoEntries);
    int append();
    int writeAt(long recno);
    int remove(long first, long last);
    int markDeleted(bool deleted);

    // Locks.
    int lockFile();
    int lockRecord(uint32_t recno);
    int lockIndexes();
    int unlock();
    // keepView: the file's view may outlive the last handle (see
    // SharedTable::release); false when the files are about to go.
    int close(bool keepView = true);

    // Tags.
    void syncTags();
    int selectTag(XbaseTag *tag);

    // Memo text of a field of the current record.
    int memoText(const xbase::FieldDef &field, std::string *text);
    int assignMemo(const xbase::FieldDef &field, const char *text, unsigned length);

    // Helpers of the above.
    int readRecord(uint32_t recno);
    int goCursorRecord();
    int syncCursor();
    int passUncounted(int status, bool forward);
    void setEnd(bool atBof);
    void checkGeneration();
    int lockForChange(uint32_t recno);
    int lockForAppend();
    int lockIndexesForChange();
    void cancelAppend();
    void positionAfterWrite(uint32_t recno);
};

namespace xbase {

// A new handle on a shared table (registered, positioned on the first record).
int openHandle(XbaseSettings *settings, const std::shared_ptr<SharedTable> &shared, XbaseTable **out);

} // namespace xbase

#endif
