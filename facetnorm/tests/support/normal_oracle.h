/* An independent oracle of the smoothing: face normals by Newell's method
 * in long double straight from the element bytes, corners grouped with a
 * map instead of a sort, and the strict-cosine sum. It predicts, for each
 * shape of a chain, the packed normal linkage the module should write. */
#ifndef FACETNORM_TESTS_NORMAL_ORACLE_H
#define FACETNORM_TESTS_NORMAL_ORACLE_H

#include <string>
#include <vector>

#include "support/chain_builder.h"

namespace facetnorm_test {

struct ExpectedShape {
    bool collected = false;      // a usable, non-degenerate shape
    bool hasLinkage = false;     // at least one vertex smoothed
    std::vector<Packed> slots;   // n slots when hasLinkage
    std::vector<bool> ambiguous; // a slot whose outcome rests on rounding
};

// Predicts the result for the shapes of the chain, in walk order, before
// the chain is smoothed with `angle`.
std::vector<ExpectedShape> predictSmoothing(ElementDescriptor *head, double angle);

// Compares the smoothed chain with the prediction: every packed component
// within 1 of the oracle's. Returns a description of the first mismatch,
// or "" when they agree; `checkedSlots` counts the slots compared.
std::string compareWithOracle(ElementDescriptor *smoothedHead, const std::vector<ExpectedShape> &expected,
                              size_t *checkedSlots = nullptr);

} // namespace facetnorm_test

#endif
