/* Running a prepared data-definition walk (data_def_plan.h) over one
 * resource: measuring the native size (and whether the bytes fit the
 * definition), then writing the native layout. Used by the resource loader
 * (rsc_reader.cpp); allocates nothing. */
#ifndef HOST_RSC_DATA_DEF_WALK_H
#define HOST_RSC_DATA_DEF_WALK_H

#include <cstdint>

#include "data_def_plan.h"

namespace hostrsc {

// True when the `size` bytes at data are exactly one value of the plan's
// type in the file's layout (none missing, no count past the end, none
// left over); *nativeSize receives the size of its native layout.
bool dataDef_measure(const DataDefPlan &plan, const uint8_t *data, uint32_t size, uint32_t *nativeSize);

// Writes the native layout of the value into out (nativeSize bytes, from
// dataDef_measure of the same bytes); padding is zero. False, with out
// left partly written, when the bytes do not fit after all.
bool dataDef_convert(const DataDefPlan &plan, const uint8_t *data, uint32_t size, uint8_t *out,
                     uint32_t nativeSize);

} // namespace hostrsc

#endif
