/* Resource records of a sourcer database: the current record and its
 * fields as an initializer fills them (header fields open a nested level
 * on the field stack, data fields hold a value by its type), adding the
 * record or a copy of one to the tree, lookups by key, deletion and walks.
 * When a copy in the tree takes over the current record's fields, the
 * current record lets go of them; fields that never reach the tree are
 * released when the next record begins. */
#include <cstring>

#include "sourcer/database_state.h"
#include "sourcer/field_arrays.h"
#include "sourcer/orderings.h"
#include "sourcer/sourcer_api.h"

namespace rescomp::sourcer {

namespace {

constexpr uint32_t kRecordSize = sizeof(SourcerRscRec);

bool isNone(const char *text) { return !text || !*text; }

uint8_t kindFor(const DatabaseState *state, const char *macroName, int32_t macroFlagged) {
    if (isNone(macroName)) return SOURCER_KIND_NO_MACRO;
    if (state->record.nesting > 0) return SOURCER_KIND_NESTED_MACRO;
    return macroFlagged ? SOURCER_KIND_FLAGGED_MACRO : SOURCER_KIND_MACRO;
}

// The current record's fields now belong to a record in the tree.
void handOverCurrentFields(DatabaseState *state) {
    state->record.currentRec.fields = SourcerFieldVector{0, nullptr};
    state->recordInTree = true;
    resetFieldStack(state);
}

SourcerFieldVector *targetVector(DatabaseState *state, SourcerFieldVector *given, bool *trusted) {
    *trusted = given == nullptr;
    if (given) return given;
    FieldStackNode *top = stackTop(state);
    return top && state->recordOpen ? top->vector : nullptr;
}

// Stores the value by its type; a string comes from the pool (none for an
// empty one), a null string address takes the text buffer.
bool storeValue(DatabaseState *state, SourcerField *field, uint32_t valueType, const void *value,
                char *string) {
    switch (valueType) {
    case SOURCER_VALUE_STRING:
        field->value.string = string;
        return true;
    case SOURCER_VALUE_SHORT:
    case SOURCER_VALUE_UNSIGNED_SHORT:
        if (value) std::memcpy(field->value.bytes, value, 2);
        return true;
    case SOURCER_VALUE_LONG:
    case SOURCER_VALUE_UNSIGNED_LONG:
        if (value) std::memcpy(field->value.bytes, value, 4);
        return true;
    case SOURCER_VALUE_DOUBLE:
        if (value) std::memcpy(field->value.bytes, value, 8);
        return true;
    case SOURCER_VALUE_CHAR:
        if (value) std::memcpy(field->value.bytes, value, 1);
        return true;
    default:
        (void)state;
        return true;
    }
}

// The pool copy of a string value, or null for an empty one; *failed when
// the pool has no room.
char *stringValue(DatabaseState *state, const void *value, bool *failed) {
    const char *text = value ? static_cast<const char *>(value) : state->record.text;
    size_t length = value ? std::strlen(text) : state->record.textLength;
    *failed = false;
    if (length == 0) return nullptr;
    char *copy = poolCopy(state, text, length);
    *failed = copy == nullptr;
    return copy;
}

int insertRecord(SourcerRscRec **stored, DatabaseState *state, SourcerRscRec *record) {
    void *copy = nullptr;
    int result = avl_insertReturn(&copy, &state->record.rscTree, record, kRecordSize);
    if (result != AVL_INSERTED) return result;
    if (stored) *stored = static_cast<SourcerRscRec *>(copy);
    SourcerRscRec &current = state->record.currentRec;
    if (current.fields.items && record->fields.items == current.fields.items) handOverCurrentFields(state);
    return result;
}

} // namespace

int initRscRec(SourcerRscRec **out, SourcerDb *dbGiven, uint32_t type, uint32_t rscId, const char *alias,
               uint32_t startLine, const char *macroName, int32_t macroFlagged) {
    if (out) *out = nullptr;
    DatabaseState *state = livePlainState(dbGiven);
    if (!state) return APX_MISSING_ARGUMENT;
    SourcerRscRec &record = state->record.currentRec;
    releaseFieldVector(state, &record.fields);
    std::memset(&record, 0, sizeof record);
    state->recordOpen = false;
    state->recordInTree = false;
    char *aliasCopy = isNone(alias) ? nullptr : poolCopy(state, alias);
    char *macroCopy = isNone(macroName) ? nullptr : poolCopy(state, macroName);
    if ((!isNone(alias) && !aliasCopy) || (!isNone(macroName) && !macroCopy) || !resetFieldStack(state))
        return APX_NO_MEMORY;
    record.type = type;
    record.rscId = rscId;
    record.startLine = startLine;
    record.alias = aliasCopy;
    record.macroName = macroCopy;
    record.kind = kindFor(state, macroName, macroFlagged);
    state->recordOpen = true;
    if (out) *out = &record;
    return 0;
}

SourcerField *addHeaderField(SourcerDb *dbGiven, SourcerFieldVector *given) {
    DatabaseState *state = livePlainState(dbGiven);
    if (!state) return nullptr;
    bool trusted;
    SourcerFieldVector *vector = targetVector(state, given, &trusted);
    if (!vector) return nullptr;
    // The level's node first, so that a failure leaves no field behind.
    if (!given && !pushFieldVector(state, nullptr)) return nullptr;
    SourcerField *field = appendField(state, vector, trusted);
    if (!given) {
        if (!field) {
            popFieldVector(state);
            return nullptr;
        }
        stackTop(state)->vector = &field->children;
    }
    return field;
}

int finishHeaderField(SourcerDb *dbGiven) {
    DatabaseState *state = livePlainState(dbGiven);
    if (!state) return APX_MISSING_ARGUMENT;
    popFieldVector(state);
    return 0;
}

SourcerField *addDataField(SourcerDb *dbGiven, uint32_t valueType, const void *value, const char *macroName,
                           int32_t macroFlagged, SourcerFieldVector *given) {
    DatabaseState *state = livePlainState(dbGiven);
    if (!state) return nullptr;
    bool trusted;
    SourcerFieldVector *vector = targetVector(state, given, &trusted);
    if (!vector) return nullptr;
    uint32_t type = valueType & 0xFF;
    char *macroCopy = isNone(macroName) ? nullptr : poolCopy(state, macroName);
    if (!isNone(macroName) && !macroCopy) return nullptr;
    bool failed = false;
    char *string = type == SOURCER_VALUE_STRING ? stringValue(state, value, &failed) : nullptr;
    if (failed) return nullptr;
    SourcerField *field = appendField(state, vector, trusted);
    if (!field) return nullptr;
    field->kind = kindFor(state, macroName, macroFlagged);
    field->macroName = macroCopy;
    field->flags = type << SOURCER_VALUE_TYPE_SHIFT;
    storeValue(state, field, type, value, string);
    return field;
}

int addRscRecToDb(SourcerRscRec **stored, SourcerDb *dbGiven, uint32_t endLine) {
    if (stored) *stored = nullptr;
    DatabaseState *state = livePlainState(dbGiven);
    if (!state || !state->record.rscTreeInUse || isBusy(state)) return AVL_NO_TREE;
    SourcerRscRec &current = state->record.currentRec;
    current.endLine = endLine;
    void *copy = nullptr;
    int result = avl_insertReturn(&copy, &state->record.rscTree, &current, kRecordSize);
    if (result != AVL_INSERTED) return result;
    if (stored) *stored = static_cast<SourcerRscRec *>(copy);
    handOverCurrentFields(state);
    return result;
}

int reAddRscRec(SourcerRscRec **stored, SourcerDb *dbGiven, SourcerRscRec *record) {
    if (stored) *stored = nullptr;
    DatabaseState *state = livePlainState(dbGiven);
    if (!state || !state->record.rscTreeInUse || !record || isBusy(state)) return AVL_NO_TREE;
    return insertRecord(stored, state, record);
}

SourcerRscRec *findRscRec(SourcerDb *dbGiven, uint32_t type, uint32_t rscId, const char *alias) {
    DatabaseState *state = liveState(dbGiven);
    if (!state || !state->record.rscTreeInUse || state->record.rscTree.compare != compareRecordsByKey)
        return nullptr;
    SourcerRscRec key{};
    key.type = type;
    key.rscId = rscId;
    key.alias = isNone(alias) ? nullptr : const_cast<char *>(alias);
    return static_cast<SourcerRscRec *>(avl_find(&state->record.rscTree, &key));
}

SourcerRscRec *deleteRscRec(SourcerDb *dbGiven, SourcerRscRec *record) {
    DatabaseState *state = liveState(dbGiven);
    if (!state || !state->record.rscTreeInUse || !record || isBusy(state)) return nullptr;
    AvlTree *tree = &state->record.rscTree;
    void *target = avl_find(tree, record);
    if (!target) return nullptr;
    forEachIndexOf(state, [target](DatabaseState *index) { avl_deleteItem(&index->record.rscTree, target); });
    return static_cast<SourcerRscRec *>(avl_deleteItem(tree, target));
}

int traverseRscRecs(SourcerDb *dbGiven, ProgramFunctionRef function, void *argument) {
    DatabaseState *state = liveState(dbGiven);
    if (!state) return APX_MISSING_ARGUMENT;
    if (!state->record.rscTreeInUse) return 0;
    return walkThroughHost(state, &state->record.rscTree, function, argument);
}

} // namespace rescomp::sourcer
