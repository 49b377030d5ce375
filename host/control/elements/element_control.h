/* Control side of the host's elements: the journal of displayed elements
 * that tests and the host program read. Modules never include this. */
#ifndef HOST_ELEMENT_CONTROL_H
#define HOST_ELEMENT_CONTROL_H

#include <cstddef>
#include <vector>

#include "apxapi.h"
#include "host_control.h"

namespace host {

// One apxElmdscr_display call, as the host received it.
struct DisplayRecord {
    const ElementDescriptor *descriptor;
    int elementType;
    int view;
    int drawMode;
};

// The calls recorded since the last clear, oldest first.
HOST_API std::vector<DisplayRecord> displayJournal();
HOST_API void clearDisplayJournal();
// Recording is on from the start; long runs (benchmarks) switch it off.
HOST_API void recordDisplays(bool on);

} // namespace host

#endif
