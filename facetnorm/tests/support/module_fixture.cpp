/* Loads the test build of facetnorm (facetnorm_testable.so, in the build
 * tree) and calls its initialize, as the host does with a module. */
#include "support/module_fixture.h"

namespace facetnorm_test {

namespace {
typedef int (*InitializeFunction)(char *, char *, DlmModuleHandle);
}

FacetNormModule::FacetNormModule() {
    std::string path = FACETNORM_TESTABLE_PATH;
    if (!host::loadModule(path, module_, error_)) return;
    auto initialize = reinterpret_cast<InitializeFunction>(host::moduleSymbol(module_, "initialize"));
    if (!initialize || initialize(nullptr, nullptr, module_.handle) != 0) {
        error_ = "initialize missing or failed";
        return;
    }
    smooth_ = reinterpret_cast<FacetNormSmoothShapesFunction>(
        host::moduleSymbol(module_, "facetNormDlm_smoothShapes"));
    failAfter_ = reinterpret_cast<FacetNormTestFailAllocationAfterFunction>(
        host::moduleSymbol(module_, "facetNormDlm_testFailAllocationAfter"));
    liveAllocations_ = reinterpret_cast<FacetNormTestLiveAllocationsFunction>(
        host::moduleSymbol(module_, "facetNormDlm_testLiveAllocations"));
    if (!loaded()) error_ = "an export is missing";
}

FacetNormModule &FacetNormModule::instance() {
    static FacetNormModule *module = new FacetNormModule; // stays loaded until exit
    return *module;
}

} // namespace facetnorm_test
