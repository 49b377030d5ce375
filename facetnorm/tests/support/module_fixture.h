/* The facetnorm module loaded with dlopen, once per test program, exactly
 * as the host loads it, with its exports looked up by name. */
#ifndef FACETNORM_TESTS_MODULE_FIXTURE_H
#define FACETNORM_TESTS_MODULE_FIXTURE_H

#include <string>

#include "facetnorm_exports.h"
#include "host_control.h"

namespace facetnorm_test {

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
