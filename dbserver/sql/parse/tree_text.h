/* Texts of the statement trees: host-heap copies of names, and expressions
 * rendered as engine expression text (how an index tag's key expression
 * is recognised and how computed result columns are named). */
#ifndef DBSERVER_SQL_PARSE_TREE_TEXT_H
#define DBSERVER_SQL_PARSE_TREE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "sql/parse/tree.h"

/* --- Texts of the statement trees: NUL-terminated copies on the host heap, and
 * the upper-case names, some cut to the 10 bytes a column name keeps. */
// Column names of column references, SET items and INSERT column lists.
inline constexpr size_t COLUMN_NAME_BYTES = 10;

// A copy of the text as written; null for a null text or without memory.
char *copyText(const char *text);

// An upper-case copy of at most maxBytes bytes of the name (0: all of it);
// null for a null name or without memory.
char *copyUpperName(const char *name, size_t maxBytes = 0);

/* --- SQL expressions rendered as engine expression text, which is how an
 * index tag's key expression is recognised and how result columns of
 * computed expressions are named. */
// Each appends to `text`. 0, or 0x8000 for what has no engine form
// (aggregates, DATE texts, NULL, unknown operators).
int32_t exprToText(std::string &text, const SqlExpr *expr);
int32_t primeToText(std::string &text, const PrimeExpr *prime);
int32_t atomToText(std::string &text, const Atom *atom);
int32_t constantToText(std::string &text, const Literal *literal);

#endif
