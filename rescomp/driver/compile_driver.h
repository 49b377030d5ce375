/* The compile driver: one complete compile behind apxSourcer_compile, from
 * the argument vector to the single exit path. It owns the order of a
 * compile, the switches, the input file and the clean-up that releases
 * everything the compile made (each layer's state is set up and released
 * here, in one order). The module's export calls compile_entry; the other
 * layers see base/ (exit path, settings, pools, diagnostics, output, the
 * main input). */
#ifndef RESCOMP_DRIVER_COMPILE_DRIVER_H
#define RESCOMP_DRIVER_COMPILE_DRIVER_H

#include <cstdio>

#include "apx_sourcer.h"

namespace rescomp {

// The banner printed in verbose mode.
extern const char kCompilerBanner[];

// apxSourcer_compile: 0, 1, or the database's creation failure (-116).
int compile_entry(SourcerDb **db, int argc, char **argv);

// The steps of a compile (each ends the compile through compile_exit on
// the failures that end a compile: usage errors, the input, refusals).
void compile_parseArguments(int argc, char **argv);
void compile_setInputFile(const char *name);
[[noreturn]] void compile_run();
[[noreturn]] void compile_finish();
// Releases what this compile made so far, in the driver's order.
void compile_cleanup();
// Prints the usage text and ends the compile with 1.
[[noreturn]] void compile_usage();

} // namespace rescomp

#endif
