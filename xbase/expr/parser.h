// Parses a dBASE expression into a typed tree.
//
// Limits: at most kMaxExpressionLength characters and kMaxDepth levels of
// nesting; string results at most kMaxWidth characters wide.
#ifndef XBASE_EXPR_PARSER_H
#define XBASE_EXPR_PARSER_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/ast.h"

namespace xbase::expr {

constexpr size_t kMaxExpressionLength = 8191;
constexpr int kMaxDepth = 64;        // parentheses, calls, signs
constexpr int kMaxTreeHeight = 1000; // operators in a row

// Where names in an expression come from.
struct ParseScope {
    const std::vector<FieldDef> *fields = nullptr; // the own table's fields; may be null
    std::string alias;                             // the own table's alias (upper case)
    std::string datePicture = "MM/DD/YY";          // for CTOD() and DTOC()
    // alias->field of another open table: fills the handle and the field.
    std::function<bool(const std::string &alias, const std::string &field, uint32_t *handleId, FieldDef *def)>
        foreign;
};

enum class ParseError { none, syntax, type, limit };

struct ParseResult {
    std::unique_ptr<Node> root;
    ParseError error = ParseError::none;
    std::string message; // what is wrong
    size_t position = 0; // where, in characters
};

ParseResult parseExpression(std::string_view text, const ParseScope &scope);

} // namespace xbase::expr

#endif
