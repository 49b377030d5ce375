/* The recursion counters of the parsers and the type walks; see
 * nesting_guard.h. The fatal exit unwinds through the guards, which give
 * their levels back on the way out. */
#include "parse/nesting_guard.h"

#include "base/compile_exit.h"
#include "base/diagnostics.h"

namespace rescomp {

namespace {
int depths[2];
}

NestingGuard::NestingGuard(NestingCounter counter) : counter_(counter) {
    if (depths[counter_] >= kMaxNesting) compile_fatal("nesting too deep");
    ++depths[counter_];
}

NestingGuard::~NestingGuard() { --depths[counter_]; }

void nesting_reset() { depths[NESTING_PARSE] = depths[NESTING_TYPE] = 0; }

int nesting_depth(NestingCounter counter) { return depths[counter]; }

} // namespace rescomp
