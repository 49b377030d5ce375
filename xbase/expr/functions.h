// The functions of the expression language: their names, argument counts,
// result shapes and evaluation. Names may be shortened to four letters or
// more, as long as the short form names one function.
#ifndef XBASE_EXPR_FUNCTIONS_H
#define XBASE_EXPR_FUNCTIONS_H

#include <string>

#include "expr/ast.h"

namespace xbase::expr {

struct FunctionDef {
    const char *name;
    int minArgs;
    int maxArgs;
    // Checks the argument shapes and sets node.shape; false with *error when
    // the arguments do not fit.
    bool (*type)(Node &node, std::string *error);
    // Computes the result from the evaluated arguments (IIF evaluates its
    // own branches: args is then null).
    void (*eval)(const Node &node, Value *args, EvalContext &context, Value *out);
    bool lazyArgs;
};

const FunctionDef *findFunction(const std::string &upperName);

} // namespace xbase::expr

#endif
