/* Start and end of the parser layer in every compile: the built-in type
 * nodes back to their native state, the declaration state and recursion
 * counters cleared, the #if evaluator installed; at the end every record
 * of the parsers is released. Two compiles in a row share nothing. */
#ifndef RESCOMP_PARSE_PARSE_LIFECYCLE_H
#define RESCOMP_PARSE_PARSE_LIFECYCLE_H

namespace rescomp {

// After lex_init and pp_init.
void parse_init();
void parse_cleanup();

} // namespace rescomp

#endif
