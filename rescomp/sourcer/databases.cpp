/* Sourcer databases as a whole: creating a database or an index database,
 * destroying either, the file list, and strings of the database's pool.
 * Destroying a database empties the trees of its live index databases too,
 * so that an index never refers to records that are gone. */
#include <cstring>

#include "apx_module.h"
#include "apx_stringlist.h"
#include "sourcer/database_state.h"
#include "sourcer/field_arrays.h"
#include "sourcer/orderings.h"
#include "sourcer/sourcer_api.h"
#include "support/runtime_heap.h"

namespace rescomp::sourcer {

namespace {

constexpr int32_t kFileInfoFields = 2;
// Field 0 of a file's information holds its index, as addFile sets it; this is the field the
// attribute calls read and write.
constexpr int32_t kFileAttributeField = 1;

// The text pointer refers to a buffer inside the same allocation, so a state must not be copied or
// moved. The remaining fields start as zero, which the callers rely on for their failure checks.
DatabaseState *newState() {
    auto *state = static_cast<DatabaseState *>(runtimeAllocateZeroed(sizeof(DatabaseState)));
    if (!state) return nullptr;
    SourcerDb &db = state->record;
    db.text = db.inlineText;
    db.textCapacity = sizeof db.inlineText;
    return state;
}

// Inserts every item of `from` (the records themselves) into `to`; items
// already present in a tree without duplicates are left out. False without
// memory.
struct IndexFill {
    AvlTree *to;
    bool outOfMemory;
};
int insertReference(void *item, void *argument, AvlPosition *) {
    auto *fill = static_cast<IndexFill *>(argument);
    // Size 0 goes with storing the record itself, where the macro re-sort passes the record size
    // to get copies. An item refused as a duplicate does not stop the traversal.
    if (avl_insert(fill->to, item, 0) == AVL_NO_MEMORY) {
        fill->outOfMemory = true;
        return 1;
    }
    return 0;
}
bool fillIndex(AvlTree *to, const AvlTree *from) {
    IndexFill fill{to, false};
    avl_traverse(from, 0, insertReference, &fill);
    return !fill.outOfMemory;
}

void emptyIndex(DatabaseState *index) {
    avl_free(&index->record.macroTree, nullptr, nullptr);
    avl_free(&index->record.rscTree, nullptr, nullptr);
    // The list is borrowed from the source database, so it is forgotten here, not destroyed.
    index->record.fileList = nullptr;
}

// The number of members of the list, found by probing members.
int32_t memberCount(StringList list) {
    auto exists = [list](int32_t index) {
        return apxStringList_getMember(nullptr, nullptr, list, index) == 0;
    };
    if (!exists(0)) return 0;
    int32_t present = 0, absent = 1;
    while (exists(absent)) {
        present = absent;
        // Doubling a larger value would overflow int32_t.
        if (absent > 0x3FFFFFFF) return absent;
        absent *= 2;
    }
    while (absent - present > 1) {
        int32_t middle = present + (absent - present) / 2;
        (exists(middle) ? present : absent) = middle;
    }
    return present + 1;
}

} // namespace

int initDataBaseWithDupFlag(SourcerDb **out, int32_t duplicates) {
    if (!out) return APX_MISSING_ARGUMENT;
    *out = nullptr;
    DatabaseState *state = newState();
    if (!state) return APX_NO_MEMORY;
    SourcerDb &db = state->record;
    db.fileList = apxStringList_create(0, kFileInfoFields);
    if (db.fileList) db.pool = memctl_create(apxSystem_getCurrApxDesc());
    // One check covers both failures: without a file list the pool is not created and stays null
    // from the zeroed state.
    if (!db.pool) {
        apxStringList_destroy(db.fileList);
        runtimeFree(state);
        return APX_NO_MEMORY;
    }
    // With duplicates, macros are ordered by name and equal ones are kept; without, they are
    // ordered by position, and one at a position already present is not added again.
    if (duplicates)
        avl_init(&db.macroTree, AVL_GIVEN | AVL_DUPLICATES, compareMacrosByName);
    else
        avl_init(&db.macroTree, AVL_GIVEN, compareMacrosByPosition);
    avl_init(&db.rscTree, AVL_GIVEN, compareRecordsByKey);
    db.macroTreeInUse = db.rscTreeInUse = 1;
    addLive(state);
    // The newest database becomes the one the compile hooks fill. createDataBaseIndex makes no
    // such change.
    setCurrentDatabase(state);
    *out = &db;
    return 0;
}

int createDataBaseIndex(SourcerDb **out, SourcerDb *sourceDb, int32_t kind, int32_t macros,
                        int32_t resources) {
    if (!out) return APX_MISSING_ARGUMENT;
    *out = nullptr;
    DatabaseState *source = liveState(sourceDb);
    if (kind != 1 || !source) return APX_MISSING_ARGUMENT;
    DatabaseState *state = newState();
    if (!state) return APX_NO_MEMORY;
    SourcerDb &db = state->record;
    db.isIndex = 1;
    db.fileList = source->record.fileList;
    // Both trees are set up even when not asked for, so that emptyIndex can free them in every
    // case.
    avl_init(&db.macroTree, AVL_GIVEN, compareMacrosByPosition);
    avl_init(&db.rscTree, AVL_GIVEN, compareRecordsByLine);
    db.macroTreeInUse = macros ? 1 : 0;
    db.rscTreeInUse = resources ? 1 : 0;
    bool filled =
        (!macros || !source->record.macroTreeInUse || fillIndex(&db.macroTree, &source->record.macroTree)) &&
        (!resources || !source->record.rscTreeInUse || fillIndex(&db.rscTree, &source->record.rscTree));
    if (!filled) {
        // The state is not in the live list yet, so it can be freed directly.
        emptyIndex(state);
        runtimeFree(state);
        return APX_NO_MEMORY;
    }
    // An index of an index refers to the same records as its source does.
    state->source = source->record.isIndex ? source->source : source;
    addLive(state);
    *out = &db;
    return 0;
}

void destroyDataBase(SourcerDb *dbGiven) {
    DatabaseState *state = liveState(dbGiven);
    // A database that is not live, or that a walk is using, is left untouched, and the caller is
    // not told.
    if (!state || isBusy(state)) return;
    removeLive(state);
    SourcerDb &db = state->record;
    if (db.isIndex) {
        emptyIndex(state);
        runtimeFree(state);
        return;
    }
    // Must come before the trees are freed, because the indexes refer to records in them. The
    // index states stay live but empty until they are destroyed themselves, and clearing source
    // keeps them from matching a later database at the same address.
    forEachIndexOf(state, [](DatabaseState *index) {
        emptyIndex(index);
        index->source = nullptr;
    });
    apxStringList_destroy(db.fileList);
    freeFieldStack(state);
    memctl_destroy(poolOf(state));
    avl_free(&db.macroTree, nullptr, nullptr);
    releaseAllFieldArrays(state);
    avl_free(&db.rscTree, nullptr, nullptr);
    // The inline buffer is part of the state and goes with it; a heap buffer has to be freed while
    // its pointer can still be read.
    if (db.text != db.inlineText) runtimeFree(db.text);
    runtimeFree(state);
}

int addFile(SourcerDb *dbGiven, const char *fileName) {
    DatabaseState *state = livePlainState(dbGiven);
    if (!state || !fileName) return APX_MISSING_ARGUMENT;
    SourcerDb &db = state->record;
    if (!db.fileList) {
        db.fileList = apxStringList_create(0, kFileInfoFields);
        if (!db.fileList) return APX_ERROR;
    }
    // The count before the insertion is the index of the new last member. Names are not checked
    // for repeats, so adding one twice gives it two indexes.
    int32_t index = memberCount(db.fileList);
    if (int result = apxStringList_insertMember(db.fileList, -1, 1)) return result;
    uint32_t info[kFileInfoFields] = {static_cast<uint32_t>(index), 0};
    if (int result = apxStringList_setMember(db.fileList, index, fileName, info)) return result;
    // The new file becomes current only after both list calls succeeded.
    db.currentFile = index;
    return 0;
}

// Works for index databases too, through the file list they share; null for a database that is not
// live or an index without a member.
const char *getFileName(SourcerDb *dbGiven, int32_t index) {
    DatabaseState *state = liveState(dbGiven);
    const char *text = nullptr;
    if (!state || !state->record.fileList) return nullptr;
    if (apxStringList_getMember(&text, nullptr, state->record.fileList, index) != 0) return nullptr;
    return text;
}

int getFileAttrs(uint32_t *value, SourcerDb *dbGiven, int32_t index) {
    DatabaseState *state = liveState(dbGiven);
    if (!value || !state) return APX_MISSING_ARGUMENT;
    return apxStringList_getInfoField(value, state->record.fileList, index, kFileAttributeField);
}

// Because an index shares its source's file list, an attribute set through either one is seen
// through both.
int setFileAttrs(SourcerDb *dbGiven, int32_t index, uint32_t value) {
    DatabaseState *state = liveState(dbGiven);
    if (!state) return APX_MISSING_ARGUMENT;
    return apxStringList_setInfoField(state->record.fileList, index, kFileAttributeField, value);
}

// Index databases are refused, since they are created without a pool. The size is used as given,
// so it must include room for the terminator that deleteString measures by.
char *allocString(SourcerDb *dbGiven, uint32_t size) {
    DatabaseState *state = livePlainState(dbGiven);
    if (!state) return nullptr;
    return static_cast<char *>(memctl_alloc(poolOf(state), size));
}

// Returns 0 even when nothing was released, so the result does not tell whether the string
// belonged to the pool.
int deleteString(SourcerDb *dbGiven, char *string) {
    DatabaseState *state = livePlainState(dbGiven);
    if (state && string) poolRelease(state, string);
    return 0;
}

} // namespace rescomp::sourcer
