// Ends the process at a chosen write, as a kill at that point would: the
// test binaries' positioned writes pass through here, and once armed the
// k-th of them is not made and the process exits at once.
#ifndef XBASE_TESTS_SUPPORT_WRITE_CUTOFF_H
#define XBASE_TESTS_SUPPORT_WRITE_CUTOFF_H

namespace xbase::testing {

// The exit status of a process the cutoff ended.
constexpr int kCutOffExit = 77;

// From now, the k-th positioned write (k >= 1) ends the process with
// kCutOffExit before it is made; 0 disarms.
void cutOffAtWrite(long k);

} // namespace xbase::testing

#endif
