/* Control side of the stand-in host library: what the host program and the
 * tests use to drive it. Modules never include this; they see hostapi/ only. */
#ifndef HOST_CONTROL_H
#define HOST_CONTROL_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apxapi.h"

#define HOST_API __attribute__((visibility("default")))

namespace host {

// ---- Allocator ledger -------------------------------------------------------
// The ledger is test support, on from the start (tests keep it on); the host
// program and the benchmarks switch it off before their first allocation.
// While it is off, each call goes straight to the C library after one
// branch: nothing is counted or failed, and the frees of blocks it never
// saw go to free(). Switch it only while no host block is live: a block
// allocated while it was off is foreign to it once it is on again.
HOST_API void setAllocatorLedger(bool on);
HOST_API bool allocatorLedgerOn();
// Every live block of the host allocator, with its size.
HOST_API size_t liveBlockCount();
HOST_API size_t liveBlockBytes();
HOST_API bool isLiveBlock(const void *block);
// The application a live block from dlmSystem_apxMallocWithDescr is charged
// to; null for any other block.
HOST_API ApplicationDescriptor blockOwner(const void *block);
// Fail the nth allocation call from now on (1 = the next one); 0 switches off.
// Calloc, malloc (with an owner or without) and realloc all count.
HOST_API void failAllocationAfter(unsigned long nth);
// Allocation calls made since start (successful or failed).
HOST_API unsigned long allocationCallCount();
// Frees of blocks the allocator does not know (a double free, a foreign
// pointer); they are refused, counted and never passed to free().
HOST_API unsigned long invalidFreeCount();

// ---- Modules ----------------------------------------------------------------
struct LoadedModule {
    void *handle = nullptr; // dlopen handle, also the module handle given to initialize
    std::string path;       // full file name
};
// Loads a module with dlopen and records its path for dlmSystem_getDLMPath.
// Does not call initialize. Returns false with `error` set on failure.
HOST_API bool loadModule(const std::string &path, LoadedModule &module, std::string &error);
HOST_API void unloadModule(LoadedModule &module);
HOST_API void *moduleSymbol(const LoadedModule &module, const char *name);

// ---- Program functions ------------------------------------------------------
enum { kMaxProgramArguments = 4 };
// The 32-bit values a module passed after the function reference: exactly
// as many as the function was registered to take, the rest 0.
struct ProgramArguments {
    uint32_t values[kMaxProgramArguments] = {};
    int count = 0;
    uint32_t value(int i) const { return i >= 0 && i < count ? values[i] : 0; }
    void *pointer(int i) const { return reinterpret_cast<void *>(static_cast<uintptr_t>(value(i))); }
};
using ProgramFunction = std::function<int(ApplicationDescriptor, const ProgramArguments &)>;
// Registers a callable taking `argumentCount` (1 to 4) 32-bit arguments and
// hands out its token (never 0); 0 when the count is out of range.
HOST_API ProgramFunctionRef registerProgramFunction(int argumentCount, ProgramFunction function);
HOST_API void unregisterProgramFunction(ProgramFunctionRef token);

// ---- The current application ------------------------------------------------
// What apxSystem_getCurrApxDesc answers: the program set here, or the host's
// own default descriptor when none is set (null resets to it).
HOST_API void setCurrentApplication(ApplicationDescriptor program);
HOST_API ApplicationDescriptor defaultApplication();

// ---- Host output (the modules' printf) --------------------------------------
// While a capture is installed, apxC_printf (and apxC_fprintf, apxC_fwrite
// on stdout) append to it instead of stdout.
HOST_API void captureOutput(std::string *sink);

// ---- Code set ---------------------------------------------------------------
enum class CodeSet { SingleByte, DoubleByte };
// DoubleByte: lead bytes 0x81-0x9F and 0xE0-0xFC start two-byte characters.
HOST_API void setCodeSet(CodeSet codeSet);

// ---- Configuration variables ------------------------------------------------
// The host's own settings; apxFile_find searches the directories they list.
HOST_API void setConfigVar(const std::string &name, const std::string &value);
HOST_API void clearConfigVar(const std::string &name);
// Returns true and the value when defined (falls back to the environment).
HOST_API bool getConfigVar(const std::string &name, std::string &value);

} // namespace host

#endif
