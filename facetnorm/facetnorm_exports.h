/* The exports of the facetnorm module as the host looks them up. */
#ifndef FACETNORM_EXPORTS_H
#define FACETNORM_EXPORTS_H

#include <cstddef>

#include "apxapi.h"

// int facetNormDlm_smoothShapes(ElementDescriptor **head, double angle):
// 0, -116 (out of memory, chain unchanged) or -509 (head is null).
typedef int (*FacetNormSmoothShapesFunction)(ElementDescriptor **, double);
// Test hooks of the module's private heap.
typedef void (*FacetNormTestFailAllocationAfterFunction)(unsigned long);
typedef size_t (*FacetNormTestLiveAllocationsFunction)();

#endif
