/* The test hooks of mkresdlm as one table of functions, handed out by the
 * test build of the module (mkresdlm_testable) through its only extra
 * export, mkresdlm_testHooks. The module's tests and fuzz target read it to
 * drive the compile hooks directly and to fail chosen C-runtime requests;
 * the shipped module has neither the export nor the table. */
#ifndef RESCOMP_MODULE_TEST_HOOKS_H
#define RESCOMP_MODULE_TEST_HOOKS_H

#include <cstddef>
#include <cstdint>

struct RescompTestHooks {
    // The module's C-runtime heap.
    void (*failRuntimeAllocationAfter)(unsigned long nth);
    size_t (*liveRuntimeBlocks)();
    unsigned long (*runtimeRequestCount)();
    // The message buffer's capacity.
    size_t (*messageBufferCapacity)();
    // The compile hooks, on the current database.
    int (*addInputFile)(const char *fileName);
    int32_t (*setCurrentFile)(const char *fileName);
    int32_t (*getCurrentFileIndex)();
    int (*noteMacroUse)(const char *name, uint32_t fileIndex, uint32_t line, const char *body,
                        bool takesParameters);
    void (*beginStatement)();
    int (*beginRscRec)(uint32_t classId, uint32_t rscId, const char *alias, uint32_t line);
    void (*setRscRecAlias)(const char *alias);
    int (*endRscRec)(uint32_t endLine);
    void (*noteValue)(uint32_t line, uint32_t valueType, const void *value);
    void (*endHeaderField)();
    void (*resetText)();
    void (*appendText)(const char *bytes, int32_t count);
    int (*resortMacros)();
    void (*enterNestedMacro)();
};

typedef const RescompTestHooks *(*RescompTestHooksFunction)();

#endif
