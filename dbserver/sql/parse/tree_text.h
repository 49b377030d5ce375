/* SQL expressions rendered as engine expression text, which is how an
 * index tag's key expression is recognised and how result columns of
 * computed expressions are named. */
#ifndef DBSERVER_SQL_PARSE_TREE_TEXT_H
#define DBSERVER_SQL_PARSE_TREE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "sql/parse/tree.h"

namespace dbserver {

// Each appends to `text`. 0, or 0x8000 for what has no engine form
// (aggregates, DATE texts, NULL, unknown operators).
int32_t exprToText(std::string &text, const SqlExpr *expr);
int32_t primeToText(std::string &text, const PrimeExpr *prime);
int32_t atomToText(std::string &text, const Atom *atom);
int32_t constantToText(std::string &text, const Literal *literal);

} // namespace dbserver

#endif
