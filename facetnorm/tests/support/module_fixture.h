/* The test build of the facetnorm module (facetnorm_testable: the shipped
 * module's code plus its test hooks) loaded with dlopen, once per test
 * program, exactly as the host loads a module, with its exports looked up
 * by name. Used by facetnorm's tests; the hooks' signatures live here
 * because only the tests call them. */
#ifndef FACETNORM_TESTS_MODULE_FIXTURE_H
#define FACETNORM_TESTS_MODULE_FIXTURE_H

#include <cstddef>
#include <string>

#include "apx_facetnorm.h"
#include "host_control.h"

namespace facetnorm_test {

// Test hooks of the module's private heap (test build only).
typedef void (*FacetNormTestFailAllocationAfterFunction)(unsigned long);
typedef size_t (*FacetNormTestLiveAllocationsFunction)();

class FacetNormModule {
public:
    // The loaded module; a failed load fails the calling test.
    static FacetNormModule &instance();

    int smoothShapes(ElementDescriptor **head, double angle) const { return smooth_(head, angle); }
    void failOwnAllocationAfter(unsigned long nth) const { failAfter_(nth); }
    size_t liveOwnAllocations() const { return liveAllocations_(); }
    bool loaded() const { return smooth_ && failAfter_ && liveAllocations_; }
    const std::string &error() const { return error_; }

private:
    FacetNormModule();

    host::LoadedModule module_;
    FacetNormSmoothShapesFunction smooth_ = nullptr;
    FacetNormTestFailAllocationAfterFunction failAfter_ = nullptr;
    FacetNormTestLiveAllocationsFunction liveAllocations_ = nullptr;
    std::string error_;
};

} // namespace facetnorm_test

#endif
