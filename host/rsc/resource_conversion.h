/* Conversion of resources on load: which resources of an open file come as
 * stored and which are rearranged to the host's native layout by their
 * type's data definition, decided once per type and kept with the open
 * file (open_files.h). A resource is converted when its file's format
 * number is not 0 and its type (other than 'dDef') has a 'dDef' resource
 * whose id is the type id; a definition without entries leaves the type's
 * resources as stored; a damaged definition makes them unloadable. Used by
 * apxResource_load (rsc_reader.cpp). */
#ifndef HOST_RSC_RESOURCE_CONVERSION_H
#define HOST_RSC_RESOURCE_CONVERSION_H

#include <cstdint>

#include "data_def_plan.h"

namespace hostrsc {

struct OpenFile;

enum class ConversionKind : uint8_t { kAsStored, kConvert, kRefuse };

struct TypeConversion {
    ConversionKind kind = ConversionKind::kAsStored;
    DataDefPlan plan; // with kConvert
};

// How resources of typeId in file are delivered; prepared on first use.
const TypeConversion &conversionFor(OpenFile &file, uint32_t typeId);

// The file's scalar alignments from its header (bytes at least the
// header's size).
FileAlignments fileAlignmentsOf(const uint8_t *header);

} // namespace hostrsc

#endif
