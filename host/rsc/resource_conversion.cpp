/* Deciding and preparing the conversion of each type of an open file
 * (resource_conversion.h): the type's 'dDef' resource is found through the
 * file's index and parsed once into the walk that every later load of the
 * type runs. */
#include "resource_conversion.h"

#include <cstddef>
#include <cstring>

#include "apx_rscfile.h"
#include "open_files.h"

namespace hostrsc {

namespace {

// Positions of the alignments in FileHeader::dataProps.
enum DataPropIndex { kCharAlign = 0, kShortAlign = 1, kLongAlign = 2, kDoubleAlign = 5 };

TypeConversion prepare(const OpenFile &file, uint32_t typeId) {
    TypeConversion conversion;
    if (file.formatNumber == 0 || typeId == rsc::kDataDefType) return conversion;
    auto it = file.index.find(std::make_pair(rsc::kDataDefType, static_cast<int32_t>(typeId)));
    if (it == file.index.end()) return conversion;
    const ResourcePlace &place = it->second;
    switch (
        dataDef_preparePlan(file.bytes.data() + place.offset, place.size, file.alignments, conversion.plan)) {
    case PlanResult::kReady:
        conversion.kind = ConversionKind::kConvert;
        break;
    case PlanResult::kEmpty:
        conversion.kind = ConversionKind::kAsStored;
        break;
    case PlanResult::kDamaged:
        conversion.kind = ConversionKind::kRefuse;
        break;
    }
    return conversion;
}

} // namespace

FileAlignments fileAlignmentsOf(const uint8_t *header) {
    rsc::FileHeader h;
    std::memcpy(&h, header, sizeof h);
    FileAlignments alignments;
    if (h.hasDataProps == 0) return alignments;
    alignments.known = true;
    alignments.charAlign = h.dataProps[kCharAlign];
    alignments.shortAlign = h.dataProps[kShortAlign];
    alignments.longAlign = h.dataProps[kLongAlign];
    alignments.doubleAlign = h.dataProps[kDoubleAlign];
    return alignments;
}

const TypeConversion &conversionFor(OpenFile &file, uint32_t typeId) {
    auto it = file.conversions.find(typeId);
    if (it != file.conversions.end()) return it->second;
    return file.conversions.emplace(typeId, prepare(file, typeId)).first->second;
}

} // namespace hostrsc
