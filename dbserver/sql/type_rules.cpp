/* The arithmetic result table and the assignment table, as constant
 * tables of 16-bit entries indexed by (type - 1). */
#include "sql/type_rules.h"

#include "sql/sql_tokens.h"

namespace {

// One 6 x 6 block per operator in the order + - * /; -1 invalid.
// Rows: left type 1..6; columns: right type 1..6.
constexpr int16_t kArithmetic[4][6][6] = {
    // +
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, 2, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, 2, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
    // -
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, 2, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, -1, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
    // *
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, -1, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
    // /
    {{-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, 3, 3, -1, -1},
     {-1, -1, 3, 4, -1, -1},
     {-1, -1, -1, -1, -1, -1},
     {-1, -1, -1, -1, -1, -1}},
};

// Rows: column type 1..6; columns: value type 1..6.
constexpr int16_t kAssignment[6][6] = {
    {1, 0, 0, 0, 0, 0},  // character: character
    {0, 1, 0, 0, 0, 0},  // date: date
    {0, 0, 1, 1, 0, 0},  // decimal: decimal, integer
    {0, 0, 1, 1, 0, 0},  // integer: decimal, integer
    {1, 0, 0, 0, 1, 0},  // logical: character, logical
    {1, 0, 0, 0, 0, 0},  // memo: character
};

bool isType(int32_t type) { return type >= 1 && type <= 6; }

} // namespace

int32_t arithResultType(int32_t op, int32_t left, int32_t right) {
    if (op < TOKEN_PLUS || op > TOKEN_SLASH || !isType(left) || !isType(right)) return kNoType;
    int16_t entry = kArithmetic[op - TOKEN_PLUS][left - 1][right - 1];
    return entry < 0 ? kNoType : entry;
}

int32_t assignmentAccepts(int32_t column, int32_t value) {
    if (!isType(column) || !isType(value)) return 0;
    return kAssignment[column - 1][value - 1];
}
