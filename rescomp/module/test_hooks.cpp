/* The test hooks of mkresdlm, exported only by the test build of the
 * module (mkresdlm_testable) that the module's tests load; the shipped
 * module is built without this file. */
#include "module/test_hooks.h"

#include "apx_types.h"
#include "sourcer/compile_hooks.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

namespace {
using namespace rescomp;
using namespace rescomp::sourcer;

const RescompTestHooks hooks = {
    failRuntimeAllocationAfter, liveRuntimeBlocks,        runtimeRequestCount,         messageBufferCapacity,
    sourcer_addInputFile,       sourcer_setCurrentFile,   sourcer_getCurrentFileIndex, sourcer_noteMacroUse,
    sourcer_beginStatement,     sourcer_beginRscRec,      sourcer_setRscRecAlias,      sourcer_endRscRec,
    sourcer_noteValue,          sourcer_endHeaderField,   sourcer_resetText,           sourcer_appendText,
    sourcer_resortMacros,       sourcer_enterNestedMacro,
};
} // namespace

extern "C" APX_EXPORT const RescompTestHooks *mkresdlm_testHooks() { return &hooks; }
