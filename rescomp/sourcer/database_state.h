/* A sourcer database as the module keeps it: the record host programs see
 * (first, so a SourcerDb pointer is the state's address) and what only the
 * module needs: the list of every field array it made, the field stack's
 * nodes, the source of an index and a walk guard. Also the list of live
 * databases, through which every export checks the database it is given,
 * and the module's current database, on which the compile hooks work. The
 * sourcer API and the hooks use this; it knows nothing of the host program. */
#ifndef RESCOMP_SOURCER_DATABASE_STATE_H
#define RESCOMP_SOURCER_DATABASE_STATE_H

#include <cstddef>
#include <cstdint>

#include "apx_sourcer.h"
#include "support/avl_tree.h"
#include "support/string_pool.h"

namespace rescomp::sourcer {

// The header in front of every field array (C-runtime heap): the links of
// the database's list of arrays and the array's capacity in fields.
struct FieldArrayHeader {
    FieldArrayHeader *previous;
    FieldArrayHeader *next;
    uint32_t capacity;
    uint32_t reserved; // keeps the fields 8-byte aligned
};

// One open field vector: new fields go to *vector.
struct FieldStackNode {
    FieldStackNode *next;
    SourcerFieldVector *vector;
};

struct DatabaseState {
    SourcerDb record;
    DatabaseState *nextLive;
    DatabaseState *source; // an index database's source
    FieldArrayHeader *fieldArrays;
    bool recordOpen;   // a current record was begun and can take fields
    bool recordInTree; // a copy of the current record is in the tree (sharing its strings)
    int walks;         // walks under way: the trees must not change
};
static_assert(offsetof(DatabaseState, record) == 0);

// The state of a live database, or null for null, foreign or destroyed ones.
DatabaseState *liveState(const SourcerDb *db);
// A live plain (not index) database, or null.
DatabaseState *livePlainState(const SourcerDb *db);
void addLive(DatabaseState *state);
void removeLive(DatabaseState *state);
// Calls fn for every live index database of `source`.
template <typename Fn>
void forEachIndexOf(const DatabaseState *source, Fn fn);
DatabaseState *firstLive();
// True while a walk runs over the database or one of its index databases
// (whose trees change with the database's): its trees must stay as they are.
bool isBusy(const DatabaseState *state);

DatabaseState *currentDatabase();
void setCurrentDatabase(DatabaseState *state);

inline MemctlPool *poolOf(const DatabaseState *state) {
    return static_cast<MemctlPool *>(state->record.pool);
}
inline FieldStackNode *stackTop(const DatabaseState *state) {
    return static_cast<FieldStackNode *>(state->record.fieldStack);
}

// Calls the host program's function for every item of the tree in order,
// through the host with the current application; the first non-zero
// result stops the walk and is returned. The trees stay as they are
// meanwhile (the state's walk count).
int walkThroughHost(DatabaseState *state, const AvlTree *tree, ProgramFunctionRef function, void *argument);

// A pool copy of `length` bytes of text and a terminating zero, or null.
char *poolCopy(DatabaseState *state, const char *text, size_t length);
char *poolCopy(DatabaseState *state, const char *text);
// Returns a pool string to the pool (nothing for null or foreign ones).
void poolRelease(DatabaseState *state, char *text);

template <typename Fn>
void forEachIndexOf(const DatabaseState *source, Fn fn) {
    for (DatabaseState *state = firstLive(); state;) {
        DatabaseState *next = state->nextLive;
        if (state->source == source) fn(state);
        state = next;
    }
}

} // namespace rescomp::sourcer

#endif
