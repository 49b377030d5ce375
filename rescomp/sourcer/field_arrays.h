/* The field arrays of a database and its field stack. Every array the
 * database makes is on one list, so that destroying the database releases
 * each array once, whether a record in the tree refers to it, a re-added
 * copy shares it or a deleted record left it behind. The stack holds the
 * open field vectors of the current record; its bottom node addresses the
 * record's own fields. The sourcer API's record functions use this. */
#ifndef RESCOMP_SOURCER_FIELD_ARRAYS_H
#define RESCOMP_SOURCER_FIELD_ARRAYS_H

#include "sourcer/database_state.h"

namespace rescomp::sourcer {

// Appends a zeroed field to the vector, growing its array; null when the
// array cannot grow, or when an untrusted vector (a host program's) holds
// an array that is not one of this database's.
SourcerField *appendField(DatabaseState *state, SourcerFieldVector *vector, bool trusted);
// Releases the vector's array and, first, its fields' child arrays; the
// vector becomes empty.
void releaseFieldVector(DatabaseState *state, SourcerFieldVector *vector);
void releaseAllFieldArrays(DatabaseState *state);

// The stack reduced to its bottom node over the current record's fields;
// false when that node cannot be made (the stack is then empty).
bool resetFieldStack(DatabaseState *state);
bool pushFieldVector(DatabaseState *state, SourcerFieldVector *vector);
// Pops the top node, never the bottom one.
void popFieldVector(DatabaseState *state);
void freeFieldStack(DatabaseState *state);

} // namespace rescomp::sourcer

#endif
