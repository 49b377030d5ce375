// The write cutoff (see write_cutoff.h). The engine is linked into the test
// binaries, so their own pwrite64 takes its positioned writes (files are
// built with 64-bit offsets) and hands them on to the C library's.
#include "support/write_cutoff.h"

#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

long writesLeft = 0; // 0: disarmed

using Pwrite64 = ssize_t (*)(int, const void *, size_t, off64_t);

Pwrite64 libraryPwrite64() {
    static Pwrite64 next = reinterpret_cast<Pwrite64>(::dlsym(RTLD_NEXT, "pwrite64"));
    return next;
}

} // namespace

namespace xbase::testing {

void cutOffAtWrite(long k) { writesLeft = k; }

} // namespace xbase::testing

extern "C" ssize_t pwrite64(int fd, const void *buffer, size_t length, off64_t offset) {
    if (writesLeft > 0 && --writesLeft == 0) ::_exit(xbase::testing::kCutOffExit);
    return libraryPwrite64()(fd, buffer, length, offset);
}
