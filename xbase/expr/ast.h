// The parsed form of an expression: a tree of typed nodes. Each node knows
// the shape (type, width, decimals) of its result, fixed at parse time.
#ifndef XBASE_EXPR_AST_H
#define XBASE_EXPR_AST_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expr/value.h"

namespace xbase::expr {

enum class NodeKind { constant, field, foreignField, unary, binary, function };

enum class Op {
    add,
    subtract,
    multiply,
    divide,
    modulo,
    power,
    negate,
    plus,
    equal,
    exactEqual,
    notEqual,
    less,
    greater,
    lessEqual,
    greaterEqual,
    contains,
    logicalAnd,
    logicalOr,
    logicalNot
};

struct FunctionDef;

struct Node {
    NodeKind kind = NodeKind::constant;
    Shape shape;
    Value constant;        // constant
    FieldDef field;        // field, foreignField
    uint32_t handleId = 0; // foreignField: the open handle whose record it reads
    Op op = Op::add;       // unary, binary
    const FunctionDef *function = nullptr;
    std::string datePicture; // functions that read or write dates as text
    std::vector<std::unique_ptr<Node>> args;
    int height = 1; // levels of the subtree, bounded by the parser
};

// Reads the record of another open table for alias->field references.
class ForeignRecords {
public:
    virtual ~ForeignRecords() = default;
    // The record of the handle, or null when the handle is gone.
    virtual const uint8_t *recordOf(uint32_t handleId) = 0;
};

// What an evaluation reads.
struct EvalContext {
    const uint8_t *record = nullptr; // the own table's record (deletion flag first)
    uint32_t recno = 0;
    uint32_t recordCount = 0;
    ForeignRecords *foreign = nullptr;
    int error = 0; // set by a failing evaluation
};

} // namespace xbase::expr

#endif
