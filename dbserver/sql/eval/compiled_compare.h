/* Comparisons of a column with a constant, prepared once per statement and
 * judged on the record's bytes: integers (numeric fields without decimals
 * against an integer constant) and characters (character fields against a
 * text constant). A row whose bytes are not in the plain form of its type
 * is judged by the evaluator instead, so every answer, failures included,
 * is the evaluator's. The row filter prepares them; evalComparison uses
 * them. */
#ifndef DBSERVER_SQL_EVAL_COMPILED_COMPARE_H
#define DBSERVER_SQL_EVAL_COMPILED_COMPARE_H

#include <cstdint>

#include "sql/eval/evaluator.h"

namespace dbserver {

enum CompiledForm : int32_t {
    COMPARE_INTEGER = 1,
    COMPARE_TEXT = 2,
};

// Prepares the comparisons of the filter's condition that can be, for
// the filter's open tables (at most kMaxCompiledComparisons).
void compileConditionFor(RowFilter *filter);

// The prepared comparison of this node in the source, or null.
const CompiledComparison *compiledFor(const Comparison *comparison, const RowSource &rows);

// The comparison on the current row: 1 or 0; -1 when the row's bytes are
// not in plain form and the evaluator must judge it.
int32_t judgeCompiled(const CompiledComparison &compiled);

} // namespace dbserver

#endif
