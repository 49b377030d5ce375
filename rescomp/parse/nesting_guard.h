/* Bounds on source-controlled recursion: the parsers (parentheses, unary
 * operators and casts, conditions, declarators, struct bodies, nested #if
 * evaluations) and the walks over types (array and struct levels) each
 * count their depth, and a depth beyond kMaxNesting ends the compile with
 * the fatal error "nesting too deep" before the stack can run out. */
#ifndef RESCOMP_PARSE_NESTING_GUARD_H
#define RESCOMP_PARSE_NESTING_GUARD_H

namespace rescomp {

constexpr int kMaxNesting = 256;

enum NestingCounter { NESTING_PARSE = 0, NESTING_TYPE = 1 };

// Holds one level of a counter for its lifetime.
class NestingGuard {
public:
    explicit NestingGuard(NestingCounter counter);
    ~NestingGuard();
    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;

private:
    NestingCounter counter_;
};

// Both counters back to 0 (every compile start).
void nesting_reset();
int nesting_depth(NestingCounter counter);

} // namespace rescomp

#endif
