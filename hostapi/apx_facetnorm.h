/* The facetnorm module's export as the host looks it up by name: the
 * smoothing entry point's signature and results. The host program's smooth
 * command and the benchmark include it; the module defines the function.
 * Nothing of the module's workings is here. */
#ifndef APX_FACETNORM_H
#define APX_FACETNORM_H

#include "apx_element.h"

/* int facetNormDlm_smoothShapes(ElementDescriptor **head, double angle):
 * 0, -116 (out of memory, chain unchanged) or -509 (head is null). */
typedef int (*FacetNormSmoothShapesFunction)(ElementDescriptor **, double);

#endif
