/* The live databases, the current database, and pool copies of texts. */
#include "sourcer/database_state.h"

#include <cstring>

#include "apx_module.h"

namespace rescomp::sourcer {

namespace {
DatabaseState *liveDatabases = nullptr;
DatabaseState *current = nullptr;
} // namespace

// Compares addresses and does not read through the argument, so a pointer to a destroyed database
// can be looked up.
DatabaseState *liveState(const SourcerDb *db) {
    if (!db) return nullptr;
    for (DatabaseState *state = liveDatabases; state; state = state->nextLive)
        if (&state->record == db) return state;
    return nullptr;
}

DatabaseState *livePlainState(const SourcerDb *db) {
    DatabaseState *state = liveState(db);
    return state && !state->record.isIndex ? state : nullptr;
}

// Puts the state at the head. It must not be in the list already, or the links would form a loop.
void addLive(DatabaseState *state) {
    state->nextLive = liveDatabases;
    liveDatabases = state;
}

void removeLive(DatabaseState *state) {
    // Walking the links rather than the nodes lets the head be unlinked like any other state.
    for (DatabaseState **link = &liveDatabases; *link; link = &(*link)->nextLive) {
        if (*link == state) {
            *link = state->nextLive;
            break;
        }
    }
    // Without this the compile hooks would go on using a state that is about to be freed.
    if (current == state) current = nullptr;
}

DatabaseState *firstLive() { return liveDatabases; }

bool isBusy(const DatabaseState *state) {
    if (state->walks) return true;
    for (const DatabaseState *other = liveDatabases; other; other = other->nextLive)
        if (other->source == state && other->walks) return true;
    return false;
}

DatabaseState *currentDatabase() { return current; }

void setCurrentDatabase(DatabaseState *state) { current = state; }

namespace {
struct HostWalk {
    ProgramFunctionRef function;
    void *argument;
};

// Asks the host for the calling application at every record.
int callHost(void *item, void *argument, AvlPosition *) {
    auto *walk = static_cast<HostWalk *>(argument);
    return dlmSystem_callApxFunction(apxSystem_getCurrApxDesc(), walk->function, item, walk->argument);
}
} // namespace

// A count rather than a flag, because the called function may start another walk over the same
// database: it goes 1, 2, 1, 0. destroyDataBase refuses a busy database, so the state still exists
// when the count is lowered.
int walkThroughHost(DatabaseState *state, const AvlTree *tree, ProgramFunctionRef function, void *argument) {
    HostWalk walk{function, argument};
    ++state->walks;
    int result = avl_traverse(tree, 0, callHost, &walk);
    --state->walks;
    return result;
}

char *poolCopy(DatabaseState *state, const char *text, size_t length) {
    // At the largest size_t value, adding 1 for the terminator would wrap to 0.
    if (length >= static_cast<size_t>(-1)) return nullptr;
    auto *copy = static_cast<char *>(memctl_alloc(poolOf(state), length + 1));
    if (copy && length) std::memcpy(copy, text, length);
    return copy;
}

char *poolCopy(DatabaseState *state, const char *text) { return poolCopy(state, text, std::strlen(text)); }

void poolRelease(DatabaseState *state, char *text) {
    MemctlPool *pool = poolOf(state);
    size_t room = memctl_roomAt(pool, text);
    if (room == 0) return;
    // The size given back is measured from the text, 4 for "abc", so a string should still have
    // its allocated length when it is released.
    memctl_free(pool, strnlen(text, room) + 1, text);
}

} // namespace rescomp::sourcer
