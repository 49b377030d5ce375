/* The generator of the large resource source that the compiler's
 * benchmarks read: a header of macros, typedefs with their resource
 * classes, and 60,000 resource definitions that use both (2 to 3 MB).
 * Deterministic: the same count gives the same text. */
#ifndef BENCH_RESCOMP_SOURCE_RESOURCE_SOURCE_H
#define BENCH_RESCOMP_SOURCE_RESOURCE_SOURCE_H

#include <string>

namespace benchsource {

constexpr int kDefaultResourceCount = 60000;

// The header of macros (included by the main text as "rscdefs.h").
std::string macroHeader();
// The main text: includes "rscdefs.h", declares the types and classes and
// defines `resources` resources.
std::string resourceSource(int resources = kDefaultResourceCount);
// Writes both into `directory` ("rscdefs.h" and "resources.r"); returns the
// main file's path, or "" when a file cannot be written.
std::string writeResourceSource(const std::string &directory, int resources = kDefaultResourceCount);

} // namespace benchsource

#endif
