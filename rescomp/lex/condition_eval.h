/* How the preprocessor gets the value of a #if or #elif condition: it puts
 * the condition text in place, makes the first token current and calls the
 * installed evaluator, which reads tokens through the token stream and gives
 * the integer value. The expression parser installs its own evaluator; until
 * then a small one of this layer serves (integer arithmetic, defined(X),
 * names without definition as 0). */
#ifndef RESCOMP_LEX_CONDITION_EVAL_H
#define RESCOMP_LEX_CONDITION_EVAL_H

namespace rescomp {

// Reads one full expression from the current token on and gives its value.
using ConditionEvaluator = int (*)();

// Installs an evaluator (null: the built-in one). Returns the previous one.
ConditionEvaluator pp_setConditionEvaluator(ConditionEvaluator evaluator);

// The built-in evaluator.
int pp_builtinConditionValue();

} // namespace rescomp

#endif
