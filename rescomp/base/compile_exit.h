/* The one exit path of a compile. compile_exit and compile_fatal never
 * return: they run the compile's clean-up and leave through a private C++
 * exception that only the compile's return point (compile_returnPoint, in
 * apxSourcer_compile) catches, so destructors run on the way and nothing
 * crosses the module's exports. Every layer that must end a compile calls
 * one of them. The clean-up itself is the driver's, installed here. */
#ifndef RESCOMP_BASE_COMPILE_EXIT_H
#define RESCOMP_BASE_COMPILE_EXIT_H

namespace rescomp {

// How compile_exit carries status 0 to the return point.
enum : int { COMPILE_SUCCESS_MARKER = -5 };

// Thrown by compile_exit; caught only by compile_returnPoint.
struct CompileExitSignal {
    int status;
};

// The compile's clean-up (the driver's, which knows every layer's order);
// compile_exit runs it before it leaves. The driver installs it.
using CompileCleanup = void (*)();
void compile_setCleanup(CompileCleanup cleanup);

// Runs the clean-up, then returns to the return point with status.
[[noreturn]] void compile_exit(int status);
// Sets errors seen, ends a pending progress line, prints "%s(%d): %s\n"
// with the current file, line and message, discards an output file this
// compile opened, then compile_exit(1).
[[noreturn]] void compile_fatal(const char *message);
// Forwards to compile_fatal (the utility library's fatal reporter).
[[noreturn]] void compile_fatalForLibrary(const char *message);

// The return point of a compile: runs body(); when it ends through
// compile_exit with s, the result is 0 for the success marker, else s.
// A body that returns normally gives its own result.
template <typename Body>
int compile_returnPoint(Body body) {
    try {
        return body();
    } catch (const CompileExitSignal &exit) {
        return exit.status == COMPILE_SUCCESS_MARKER ? 0 : exit.status;
    }
}

} // namespace rescomp

#endif
