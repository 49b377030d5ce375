/* The text sought in an index tag for the constant right side of a
 * comparison: the right side evaluated with the type of the tag's key as
 * the expected type (as the row-by-row comparison evaluates it) and
 * written as the tag's keys are: texts as they are, numbers in digits,
 * dates CCYYMMDD. */
#ifndef DBSERVER_SQL_SEEK_KEY_H
#define DBSERVER_SQL_SEEK_KEY_H

#include <cstdint>
#include <string>

#include "sql/tree_nodes.h"
#include "xbase/xbase.h"

// The value type of the tag's key as SQL sees the expression: C 1, D 2,
// N 4 when every field and constant in it is an integer, else 3; L 5;
// 0 for a tag that cannot be read.
int32_t tagKeyValueType(XbaseTable *table, XbaseTag *tag);

// out := the key text for `right`. 0, or 0x8000 when the right side does
// not evaluate, has no key form, or has a type that the row-by-row
// comparison does not compare with the key in key order (a text against a
// date or numeric key, a logical against a text key, a blank date).
int32_t seekKeyText(std::string &out, XbaseTable *table, XbaseTag *tag, const SqlExpr *right);

#endif
