/* The exports of the shipped facetnorm module: initialize and the smoothing
 * entry point. Nothing else is visible; the test build adds the hooks of
 * test_hooks.cpp. */
#include "apxapi.h"
#include "smoothing.h"

extern "C" {

APX_EXPORT int initialize(char *, char *, DlmModuleHandle) { return 0; }

APX_EXPORT int facetNormDlm_smoothShapes(ElementDescriptor **head, double angle) {
    if (!head) return APX_MISSING_ARGUMENT;
    if (!*head) return 0;
    return facetnorm::smoothShapes(head, angle);
}

} // extern "C"
