/* The compile hooks over the current database: input files, statement
 * tracking of the macros expanded (the first one of a statement, or after
 * a value, becomes the statement's macro), the resource record and its
 * values, the text buffer of string values, and the re-sort of the macros
 * by name at the end of a compile. */
#include "sourcer/compile_hooks.h"

#include <cstring>

#include "apx_resource.h"
#include "apx_stringlist.h"
#include "sourcer/database_state.h"
#include "sourcer/orderings.h"
#include "sourcer/sourcer_api.h"
#include "support/runtime_heap.h"

namespace rescomp::sourcer {

namespace {

constexpr uint32_t kFirstHeapText = 400;
constexpr uint32_t kTextGrowth = 200;

// The hooks ask for the current database on each call instead of keeping it, so they stop working
// on one as soon as removeLive clears it.
SourcerDb *currentDb() {
    DatabaseState *state = currentDatabase();
    return state ? &state->record : nullptr;
}

const char *statementMacroName(const SourcerDb *db) { return db->stmtMacro ? db->stmtMacro->name : nullptr; }
int32_t statementMacroFlagged(const SourcerDb *db) {
    return db->stmtMacro && (db->stmtMacro->flags & SOURCER_MACRO_FLAGGED) ? 1 : 0;
}

// The inline buffer is part of the record and cannot be reallocated, so the first step copies it
// to the heap and later steps add 200 bytes. If 700 bytes are needed and the inline buffer is
// smaller, the capacity goes 400, 600, 800. On failure the text collected so far stays valid.
bool growText(SourcerDb *db, uint32_t needed) {
    while (db->textCapacity < needed) {
        if (db->text == db->inlineText) {
            auto *heap = static_cast<char *>(runtimeAllocate(kFirstHeapText));
            if (!heap) return false;
            std::memcpy(heap, db->inlineText, db->textLength);
            db->text = heap;
            db->textCapacity = kFirstHeapText;
            continue;
        }
        // Stops the 32-bit capacity from wrapping when the growth is added.
        if (db->textCapacity > 0x7FFFFFFF) return false;
        auto *grown = static_cast<char *>(runtimeReallocate(db->text, db->textCapacity + kTextGrowth));
        if (!grown) return false;
        db->text = grown;
        db->textCapacity += kTextGrowth;
    }
    return true;
}

struct Resort {
    AvlTree *to;
    bool outOfMemory;
};
// The target tree accepts duplicates, so any result other than AVL_INSERTED is taken as lack of
// memory. Returning 1 ends the traversal.
int insertMacroCopy(void *item, void *argument, AvlPosition *) {
    auto *resort = static_cast<Resort *>(argument);
    if (avl_insert(resort->to, item, sizeof(SourcerMacro)) != AVL_INSERTED) {
        resort->outOfMemory = true;
        return 1;
    }
    return 0;
}

} // namespace

int sourcer_addInputFile(const char *fileName) {
    SourcerDb *db = currentDb();
    return db ? addFile(db, fileName) : 0;
}

// A null or unknown name changes nothing, and the index already current is returned.
int32_t sourcer_setCurrentFile(const char *fileName) {
    SourcerDb *db = currentDb();
    if (!db) return 0;
    int32_t index = 0;
    if (fileName && apxStringList_search(&index, fileName, db->fileList) == 0) db->currentFile = index;
    return db->currentFile;
}

int32_t sourcer_getCurrentFileIndex() {
    SourcerDb *db = currentDb();
    return db ? db->currentFile : 0;
}

// Suppose a statement expands A and then B, both new. A is added and becomes the statement's
// macro; B is not added but sets SOURCER_MACRO_FLAGGED on A. Had B been known already, its use
// count would have gone up and A would have stayed unflagged.
int sourcer_noteMacroUse(const char *name, uint32_t fileIndex, uint32_t line, const char *body,
                         bool takesParameters) {
    SourcerDb *db = currentDb();
    if (!db || !name || !*name) return 0;
    SourcerMacro key{};
    apxResource_generateHashValue(&key.hash, name, 0);
    // The key borrows the caller's text for the lookup; the casts just fit the field types.
    key.name = const_cast<char *>(name);
    key.fileIndex = fileIndex;
    key.line = line;
    auto *found = static_cast<SourcerMacro *>(avl_find(&db->macroTree, &key));
    if (found) {
        ++found->useCount;
        if (db->stmtFlag) {
            db->stmtMacro = found;
            db->stmtFlag = 0;
        }
        return 0;
    }
    if (!db->stmtFlag) {
        // stmtMacro can be null here when adding the statement's first macro failed.
        if (db->stmtMacro) db->stmtMacro->flags |= SOURCER_MACRO_FLAGGED;
        return 0;
    }
    key.value = body && *body ? const_cast<char *>(body) : nullptr;
    key.flags = takesParameters ? SOURCER_MACRO_FLAGGED : 0;
    SourcerMacro *stored = nullptr;
    int result = addMacro(&stored, db, &key);
    // A macro that could not be added leaves the statement without one.
    db->stmtMacro = stored;
    db->stmtFlag = 0;
    return result;
}

// Arms stmtFlag, so the next macro noted becomes the statement's macro.
void sourcer_beginStatement() {
    SourcerDb *db = currentDb();
    if (!db) return;
    db->stmtFlag = 1;
    db->stmtMacro = nullptr;
    db->nesting = 0;
}

// The macro name and flag are read at this moment, so macros of the statement must be noted before
// the record is begun to be credited to it.
int sourcer_beginRscRec(uint32_t classId, uint32_t rscId, const char *alias, uint32_t line) {
    SourcerDb *db = currentDb();
    if (!db) return 0;
    return initRscRec(nullptr, db, classId, rscId, alias, line, statementMacroName(db),
                      statementMacroFlagged(db));
}

void sourcer_setRscRecAlias(const char *alias) {
    DatabaseState *state = currentDatabase();
    if (!state) return;
    SourcerRscRec &record = state->record.currentRec;
    // Once a copy of the record is in the tree it shares this string, and releasing it would leave
    // the tree's record with a dangling alias. Otherwise the old text is released before the new
    // one is copied, so the argument must not point to the record's own alias.
    if (!state->recordInTree) poolRelease(state, record.alias);
    record.alias = alias && *alias ? poolCopy(state, alias) : nullptr;
}

int sourcer_endRscRec(uint32_t endLine) {
    SourcerDb *db = currentDb();
    return db ? addRscRecToDb(nullptr, db, endLine) : 0;
}

void sourcer_noteValue(uint32_t line, uint32_t valueType, const void *value) {
    (void)line;
    SourcerDb *db = currentDb();
    if (!db) return;
    if (valueType == kHeaderFieldValueType) {
        addHeaderField(db, nullptr);
        return;
    }
    addDataField(db, valueType, value, statementMacroName(db), statementMacroFlagged(db), nullptr);
    // Each value starts afresh, so in a list of values every one can get its own macro. Opening a
    // header field returns earlier and keeps the macro already noted.
    sourcer_beginStatement();
}

void sourcer_endHeaderField() {
    SourcerDb *db = currentDb();
    if (db) finishHeaderField(db);
}

// Goes back to the inline buffer; pointers to the earlier heap text are invalid afterwards.
void sourcer_resetText() {
    SourcerDb *db = currentDb();
    if (!db) return;
    if (db->text != db->inlineText) runtimeFree(db->text);
    db->text = db->inlineText;
    db->textLength = 0;
    db->textCapacity = sizeof db->inlineText;
}

// The text is counted by textLength and gets no terminator here. The total is held to 0x7FFFFFFF
// bytes, and a piece that does not fit, or for which memory runs out, is dropped whole.
void sourcer_appendText(const char *bytes, int32_t count) {
    SourcerDb *db = currentDb();
    if (!db || !bytes || count <= 0 || static_cast<uint32_t>(count) > 0x7FFFFFFF - db->textLength) return;
    if (!growText(db, db->textLength + static_cast<uint32_t>(count))) return;
    std::memcpy(db->text + db->textLength, bytes, static_cast<size_t>(count));
    db->textLength += static_cast<uint32_t>(count);
}

// Builds the new tree completely before touching the old one, so running out of memory leaves the
// database unchanged. It does nothing during a walk, including one over an index, because the
// index trees are emptied too.
int sourcer_resortMacros() {
    DatabaseState *state = currentDatabase();
    if (!state || isBusy(state)) return 0;
    SourcerDb &db = state->record;
    AvlTree sorted;
    // Duplicates are allowed because two macros defined at different places can have the same
    // name.
    avl_init(&sorted, AVL_GIVEN | AVL_DUPLICATES, compareMacrosByName);
    Resort resort{&sorted, false};
    avl_traverse(&db.macroTree, 0, insertMacroCopy, &resort);
    if (resort.outOfMemory) {
        avl_free(&sorted, nullptr, nullptr);
        return AVL_NO_MEMORY;
    }
    // Index databases referred to the old records.
    forEachIndexOf(state, [](DatabaseState *index) { avl_free(&index->record.macroTree, nullptr, nullptr); });
    avl_free(&db.macroTree, nullptr, nullptr);
    // The struct assignment hands the nodes over to the database, so sorted must not be freed
    // after it.
    db.macroTree = sorted;
    // It pointed to a record of the tree just freed.
    db.stmtMacro = nullptr;
    return 0;
}

void sourcer_enterNestedMacro() {
    SourcerDb *db = currentDb();
    if (db) ++db->nesting;
}

} // namespace rescomp::sourcer
