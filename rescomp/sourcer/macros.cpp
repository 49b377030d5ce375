/* Macro records of a sourcer database: adding a pool-backed copy, finding
 * the n-th of a name, deleting one (removed from the tree, and from the
 * database's index databases, before its strings go back to the pool), and
 * walks through the host. */
#include <cstring>

#include "apx_resource.h"
#include "sourcer/database_state.h"
#include "sourcer/orderings.h"
#include "sourcer/sourcer_api.h"

namespace rescomp::sourcer {

namespace {

// Adds, finds, deletes and walks macro records in a balanced tree, with the records' name and
// value text copied into the database's pool. Adding and deleting are refused while isBusy holds.
// Finding builds a key from a hash and a name, so it works only on a tree ordered by name.
constexpr uint32_t kMacroRecordSize = sizeof(SourcerMacro);

struct NthMatch {
    int32_t wanted;
    int32_t seen;
    SourcerMacro *found;
};

// Returns 0 until the wanted match comes up. For wanted 3, the first two matches give 0, and the
// third is stored and gives 1.
int countMatch(void *item, void *argument, AvlPosition *) {
    auto *match = static_cast<NthMatch *>(argument);
    if (++match->seen < match->wanted) return 0;
    match->found = static_cast<SourcerMacro *>(item);
    return 1;
}

} // namespace

int addMacro(SourcerMacro **stored, SourcerDb *dbGiven, SourcerMacro *macro) {
    if (stored) *stored = nullptr;
    DatabaseState *state = livePlainState(dbGiven);
    if (!state || !state->record.macroTreeInUse || !macro || isBusy(state)) return AVL_NO_TREE;
    if (!macro->name || !*macro->name) return APX_MISSING_ARGUMENT;
    uint32_t hash = 0;
    // The name ordering compares hashes first, so findMacro has to compute its key's hash with the
    // same arguments as here.
    apxResource_generateHashValue(&hash, macro->name, 0);
    char *name = poolCopy(state, macro->name);
    char *value = name ? poolCopy(state, macro->value ? macro->value : "") : nullptr;
    if (!value) return AVL_NO_MEMORY;
    // The caller's own record is changed before the insert, so afterwards its name and value
    // address the pool's copies.
    macro->hash = hash;
    if (macro->useCount == 0) macro->useCount = 1;
    macro->name = name;
    macro->value = value;
    void *copy = nullptr;
    int result = avl_insertReturn(&copy, &state->record.macroTree, macro, kMacroRecordSize);
    if (stored && result == AVL_INSERTED) *stored = static_cast<SourcerMacro *>(copy);
    return result;
}

SourcerMacro *findMacro(SourcerDb *dbGiven, const char *name, int32_t n) {
    DatabaseState *state = liveState(dbGiven);
    if (!state || !state->record.macroTreeInUse || !name || n < 1) return nullptr;
    if (state->record.macroTree.compare != compareMacrosByName) return nullptr;
    SourcerMacro key{};
    apxResource_generateHashValue(&key.hash, name, 0);
    key.name = const_cast<char *>(name);
    NthMatch match{n, 0, nullptr};
    avl_findAll(&state->record.macroTree, &key, countMatch, &match);
    return match.found;
}

void deleteMacro(SourcerDb *dbGiven, SourcerMacro *macro) {
    DatabaseState *state = liveState(dbGiven);
    if (!state || !state->record.macroTreeInUse || !macro || isBusy(state)) return;
    AvlTree *tree = &state->record.macroTree;
    // A record that is itself in the tree is taken as it is, which matters when several share a
    // name; otherwise an equal one is looked up.
    auto *target = static_cast<SourcerMacro *>(avl_holds(tree, macro) ? macro : avl_find(tree, macro));
    if (!target) return;
    // Both addresses are read now because the record cannot be used after its deletion from the
    // tree.
    char *name = target->name;
    char *value = target->value;
    forEachIndexOf(state,
                   [target](DatabaseState *index) { avl_deleteItem(&index->record.macroTree, target); });
    if (state->record.stmtMacro == target) state->record.stmtMacro = nullptr;
    avl_deleteItem(tree, target);
    // An index shares its text with the database it was made from, so only a database that is not
    // an index gives the strings back. A value at the same address as the name is released once.
    if (!state->record.isIndex) {
        poolRelease(state, name);
        if (value != name) poolRelease(state, value);
    }
}

int traverseMacros(SourcerDb *dbGiven, ProgramFunctionRef function, void *argument) {
    DatabaseState *state = liveState(dbGiven);
    if (!state) return APX_MISSING_ARGUMENT;
    if (!state->record.macroTreeInUse) return 0;
    return walkThroughHost(state, &state->record.macroTree, function, argument);
}

} // namespace rescomp::sourcer
