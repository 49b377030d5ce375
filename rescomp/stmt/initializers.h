/* The initializers: a resource's C initializer (brace lists for structs
 * and arrays, strings for char arrays, constant expressions for scalars)
 * walked together with its TypeNode in one pass, in document order. They
 * write the resource's bytes through the value writer (only with -o) and
 * record every value in the sourcer database; each routine returns the
 * bytes its part of the resource occupies. The resource statements call
 * init_list for a resource and for its extended attributes. */
#ifndef RESCOMP_STMT_INITIALIZERS_H
#define RESCOMP_STMT_INITIALIZERS_H

#include <cstdint>

#include "parse/expr_node.h"
#include "parse/type_nodes.h"

namespace rescomp {

// The ascending test of one resource, handed down through every nested
// initializer. The initializers keep the counters; the resource statement
// that made it owns the last value and the routine.
struct AscendingCheck {
    int32_t withinArray;    // set after each array element, cleared when the array ends
    int16_t level;          // struct nesting level whose member is checked
    int16_t depth;          // struct initializers entered outside arrays' later elements
    int16_t memberPosition; // position (from 1) of the checked member
    int16_t memberCounter;  // position of the current member at the checked depth
    void (*check)(AscendingCheck *record, const ExprNode *value);
    int32_t lastValue; // the value checked last (-1 at first)
    int32_t option;    // 1: ascending
};

// The sourcer value type of a kind: short 2, long 3, double 4, unsigned
// short 10, unsigned long 11, pointers and arrays 1, anything else 5.
uint32_t sourcer_fieldTypeOf(int kind);

int32_t init_list(TypeNode *type, bool bracesRequired, AscendingCheck *check);
int32_t init_struct(TypeNode *type, bool bracesRequired, AscendingCheck *check);
int32_t init_array(TypeNode *type, bool bracesRequired, AscendingCheck *check);
int32_t init_scalar(TypeNode *type, AscendingCheck *check);

// A run of bit-field members from `first`, written from byte position
// `start` of the struct; bytes written and whether the last member took no
// initializer go out. Returns the first member after the run.
MemberNode *init_bitFields(MemberNode *first, int32_t *bytesOut, bool *consumedNothing, int32_t start);
// The n low bits set (all 32 for n of 32 or more).
uint32_t bitMask(int n);
// A bit field's value masked to its width.
uint32_t init_bitFieldValue(uint32_t value, const TypeNode *bitField);
// The shift of a bit field within its unit, unchanged (bits are numbered
// from the least significant end in either unit size).
int layout_bitShift(int unitBits, int shift, int width);

// The line at which the last initializer's struct ended, or -1 when unset.
int init_endLine();

} // namespace rescomp

#endif
