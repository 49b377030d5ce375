/* The expression tree: ExprNode, one operator or leaf with its type, and the
 * value of a folded constant. The expression parser builds these, the
 * semantic routines fold and convert them, and callers (array sizes, bit
 * widths, initializers, #if, constant members) read a folded constant's
 * value. Nodes come from the compile's pools and live until it ends. */
#ifndef RESCOMP_PARSE_EXPR_NODE_H
#define RESCOMP_PARSE_EXPR_NODE_H

#include <cstdint>

#include "parse/type_nodes.h"

namespace rescomp {

// Operator codes beside the token codes of the operators and leaves.
enum : int32_t {
    OP_ERROR = 76,
    OP_IDENT = 77,
    OP_STRING = 78,
    OP_CHAR = 79,
    OP_SHORTCONST = 80,
    OP_LONGCONST = 81,
    OP_FOLDED = 82, // folded constant: valueKind and value hold it
    OP_FLOAT = 84,
    OP_VALUE_CONVERSION = 85,
    OP_RETYPE_CONVERSION = 93,
    OP_LONGCONST_L = 98,
    OP_LONGCONST_U = 99,
    OP_LONGCONST_UL = 100,
    OP_UNARY = 0x1000, // added to an operator with one operand
    OP_BINARY = 0x2000 // added to an operator with two operands
};

// A folded constant's value, in the width of its value kind.
union ExprValue {
    int8_t c;
    uint8_t uc;
    int16_t s;
    uint16_t us;
    int32_t l;
    uint32_t ul;
    double d;
    uint8_t bytes[8];
};

struct ExprNode {
    int32_t op;
    TypeNode *type;
    ExprNode *first;    // first operand
    ExprNode *second;   // second operand
    SymbolNode *symbol; // a leaf's token symbol (its text spells a literal)
    int32_t valueKind;  // kind code of a folded constant's value
    ExprValue value;
};

} // namespace rescomp

#endif
