/* The parser layer's per-compile start and end; see parse_lifecycle.h. */
#include "parse/parse_lifecycle.h"

#include "lex/condition_eval.h"
#include "parse/declarations.h"
#include "parse/expr_parser.h"
#include "parse/expr_semantics.h"
#include "parse/nesting_guard.h"
#include "parse/parse_memory.h"
#include "parse/type_nodes.h"

namespace rescomp {

void parse_init() {
    // Must come first: run after the other steps, it would destroy any records they had just
    // taken.
    parse_releaseMemory();
    types_init();
    decl_init();
    nesting_reset();
    expr_resetConditionState();
    expr_setIncompatiblePointersLevel(1);
    pp_setConditionEvaluator(expr_conditionValue);
}

void parse_cleanup() {
    // Removed before the parser state it depends on is cleared.
    pp_setConditionEvaluator(nullptr);
    decl_init();
    nesting_reset();
    expr_resetConditionState();
    types_cleanup();
    // Comes last, since it invalidates every record the earlier steps might still reach.
    parse_releaseMemory();
}

} // namespace rescomp
