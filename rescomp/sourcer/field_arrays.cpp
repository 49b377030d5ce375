/* Field arrays on the database's list (growth by doubling, with the field
 * stack's addresses moved along when an array moves) and the field stack's
 * nodes. Arrays and nodes come from the module's C-runtime heap. */
#include "sourcer/field_arrays.h"

#include <cstring>

#include "support/runtime_heap.h"

namespace rescomp::sourcer {

namespace {

// Hands out zeroed fields from arrays that each sit behind a header in one heap block, so a vector
// needs only its item pointer and count while the header carries the capacity and list links.
// appendField checks an untrusted vector against the list, has grow make or move the block when it
// is full, and then counts the new field. A field's child vector lies inside its parent's array,
// so moving that array also moves addresses which the field stack holds. The list must therefore
// be updated with each block that is made, moved or freed.
constexpr uint32_t kFirstCapacity = 4;
constexpr uint32_t kLargestCapacity = 0x00FFFFFF;

FieldArrayHeader *headerOf(SourcerField *items) { return reinterpret_cast<FieldArrayHeader *>(items) - 1; }
SourcerField *itemsOf(FieldArrayHeader *header) { return reinterpret_cast<SourcerField *>(header + 1); }

// Compares addresses only and reads nothing through wanted, so a header address worked out from a
// host's pointer can be tested before its capacity is read.
bool isDatabaseArray(const DatabaseState *state, const FieldArrayHeader *wanted) {
    for (const FieldArrayHeader *header = state->fieldArrays; header; header = header->next)
        if (header == wanted) return true;
    return false;
}

void linkFirst(DatabaseState *state, FieldArrayHeader *header) {
    header->previous = nullptr;
    header->next = state->fieldArrays;
    if (header->next) header->next->previous = header;
    state->fieldArrays = header;
}

void unlink(DatabaseState *state, FieldArrayHeader *header) {
    if (header->previous)
        header->previous->next = header->next;
    else
        state->fieldArrays = header->next;
    if (header->next) header->next->previous = header->previous;
}

// After an array moved, stack nodes that addressed child vectors inside it
// address the same vectors at the new place.
void moveStackAddresses(DatabaseState *state, uintptr_t oldStart, size_t bytes, SourcerField *moved) {
    // The old block is already gone here, so its range serves only as numbers. With an old start
    // of 1000 and a new one of 5000, a node holding 1040 becomes 5040. A node pushed with a null
    // vector lies outside the range and stays null.
    for (FieldStackNode *node = stackTop(state); node; node = node->next) {
        auto address = reinterpret_cast<uintptr_t>(node->vector);
        if (address >= oldStart && address < oldStart + bytes)
            node->vector = reinterpret_cast<SourcerFieldVector *>(reinterpret_cast<uintptr_t>(moved) +
                                                                  (address - oldStart));
    }
}

bool grow(DatabaseState *state, SourcerFieldVector *vector) {
    if (!vector->items) {
        auto *header = static_cast<FieldArrayHeader *>(
            runtimeAllocate(sizeof(FieldArrayHeader) + kFirstCapacity * sizeof(SourcerField)));
        if (!header) return false;
        header->capacity = kFirstCapacity;
        header->reserved = 0;
        linkFirst(state, header);
        vector->items = itemsOf(header);
        return true;
    }
    FieldArrayHeader *header = headerOf(vector->items);
    // Capacities run 4, 8, 16 and so on. 8388608 is still under the limit and doubles to 16777216,
    // which is then refused.
    if (header->capacity >= kLargestCapacity) return false;
    uint32_t capacity = header->capacity * 2;
    // The old address, size and neighbours are read before the reallocation, because the old
    // header may not be read once the block has moved.
    auto oldStart = reinterpret_cast<uintptr_t>(vector->items);
    size_t oldBytes = header->capacity * sizeof(SourcerField);
    FieldArrayHeader *previous = header->previous, *next = header->next;
    auto *moved = static_cast<FieldArrayHeader *>(
        runtimeReallocate(header, sizeof(FieldArrayHeader) + capacity * sizeof(SourcerField)));
    if (!moved) return false;
    moved->capacity = capacity;
    if (previous)
        previous->next = moved;
    else
        state->fieldArrays = moved;
    if (next) next->previous = moved;
    vector->items = itemsOf(moved);
    if (vector->items != reinterpret_cast<SourcerField *>(oldStart))
        moveStackAddresses(state, oldStart, oldBytes, vector->items);
    return true;
}

} // namespace

// The returned address holds only until the next append to the same vector, which may move the
// array.
SourcerField *appendField(DatabaseState *state, SourcerFieldVector *vector, bool trusted) {
    if (!vector) return nullptr;
    if (!trusted) {
        if (!vector->items && vector->count != 0) return nullptr;
        if (vector->items) {
            FieldArrayHeader *header = headerOf(vector->items);
            if (!isDatabaseArray(state, header) || vector->count > header->capacity) return nullptr;
        }
    }
    if (!vector->items || vector->count >= headerOf(vector->items)->capacity) {
        if (!grow(state, vector)) return nullptr;
    }
    SourcerField *field = &vector->items[vector->count++];
    std::memset(field, 0, sizeof *field);
    return field;
}

// Goes depth first, since the child vectors are stored in the array about to be freed. The count
// is cut to the capacity so that the loop stays within the block. The field stack is not touched;
// initRscRec resets it afterwards.
void releaseFieldVector(DatabaseState *state, SourcerFieldVector *vector) {
    if (!vector->items) {
        vector->count = 0;
        return;
    }
    FieldArrayHeader *header = headerOf(vector->items);
    uint32_t count = vector->count < header->capacity ? vector->count : header->capacity;
    for (uint32_t i = 0; i < count; ++i) releaseFieldVector(state, &vector->items[i].children);
    unlink(state, header);
    runtimeFree(header);
    *vector = SourcerFieldVector{0, nullptr};
}

void releaseAllFieldArrays(DatabaseState *state) {
    for (FieldArrayHeader *header = state->fieldArrays; header;) {
        FieldArrayHeader *next = header->next;
        runtimeFree(header);
        header = next;
    }
    state->fieldArrays = nullptr;
}

bool resetFieldStack(DatabaseState *state) {
    FieldStackNode *node = stackTop(state);
    // The bottom node is kept and reused, so memory is needed only when there was no stack at all.
    while (node && node->next) {
        FieldStackNode *below = node->next;
        runtimeFree(node);
        node = below;
    }
    if (!node) node = static_cast<FieldStackNode *>(runtimeAllocate(sizeof(FieldStackNode)));
    state->record.fieldStack = node;
    if (!node) return false;
    *node = FieldStackNode{nullptr, &state->record.currentRec.fields};
    return true;
}

bool pushFieldVector(DatabaseState *state, SourcerFieldVector *vector) {
    auto *node = static_cast<FieldStackNode *>(runtimeAllocate(sizeof(FieldStackNode)));
    if (!node) return false;
    *node = FieldStackNode{stackTop(state), vector};
    state->record.fieldStack = node;
    return true;
}

void popFieldVector(DatabaseState *state) {
    FieldStackNode *node = stackTop(state);
    // The bottom node stays, so one finishHeaderField too many changes nothing.
    if (!node || !node->next) return;
    state->record.fieldStack = node->next;
    runtimeFree(node);
}

void freeFieldStack(DatabaseState *state) {
    for (FieldStackNode *node = stackTop(state); node;) {
        FieldStackNode *below = node->next;
        runtimeFree(node);
        node = below;
    }
    state->record.fieldStack = nullptr;
}

} // namespace rescomp::sourcer
