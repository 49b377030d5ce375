/* Linkages in an element's attribute area: finding, removing and adding
 * them, and converting their data to the file's byte order. The attribute
 * area is walked linkage by linkage; a linkage whose length is short or
 * runs past the element's end ends the walk, so a damaged area is never
 * read beyond the element. The host is little-endian like the file, so the
 * byte-order conversions are copies. */
#include <cstddef>
#include <cstdint>

#include "apx_linkage.h"
#include "element_layout.h"

using namespace host::elements;

namespace {

constexpr size_t kNotFound = SIZE_MAX;

size_t linkageBytesAt(const Element *element, size_t offset) {
    return static_cast<size_t>(readWord(bytesOf(element) + offset) & APX_LINKAGE_LENGTH_MASK) * 2;
}

// Whether a well-formed linkage starts at `offset`.
bool linkageFitsAt(const Element *element, size_t offset) {
    size_t end = elementBytes(element);
    if (offset + APX_LINKAGE_HEADER_BYTES > end) return false;
    size_t length = linkageBytesAt(element, offset);
    return length >= APX_LINKAGE_HEADER_BYTES && length <= end - offset;
}

// Offset of occurrence `occurrence` of `identifier`; when there is none,
// kNotFound and, in `endOfLinkages`, where the well-formed linkages end.
size_t findLinkage(const Element *element, int identifier, int occurrence, size_t *endOfLinkages) {
    size_t offset = attributeStart(element);
    int seen = 0;
    while (linkageFitsAt(element, offset)) {
        uint16_t found = readWord(bytesOf(element) + offset + offsetof(LinkageHeader, identifier));
        if (found == identifier && ++seen == occurrence) return offset;
        offset += linkageBytesAt(element, offset);
    }
    if (endOfLinkages) *endOfLinkages = offset;
    return kNotFound;
}

bool formatIsValid(LinkageFormat format) {
    uint32_t countOffset = format & 0xFFFFu;
    uint32_t itemBytes = format >> 16;
    return countOffset % 2 == 0 && itemBytes % 2 == 0;
}

// Length in bytes of the data record at `data` described by `format`.
size_t recordBytes(const uint8_t *data, LinkageFormat format) {
    size_t countOffset = format & 0xFFFFu;
    size_t itemBytes = format >> 16;
    return countOffset + 2 + static_cast<size_t>(readWord(data + countOffset)) * itemBytes;
}

bool identifierIsValid(int identifier) { return identifier >= 0 && identifier <= UINT16_MAX; }

} // namespace

extern "C" {

APX_EXPORT LinkageHeader *apxLinkage_extractFromElement(void *buffer, Element *element, int identifier,
                                                        int occurrence, const LinkageFormat *format,
                                                        int reserved1, int reserved2) {
    (void)format;
    if (!elementIsValid(element) || !identifierIsValid(identifier) || occurrence < 1 || reserved1 ||
        reserved2)
        return nullptr;
    size_t offset = findLinkage(element, identifier, occurrence, nullptr);
    if (offset == kNotFound) return nullptr;
    auto *linkage = reinterpret_cast<LinkageHeader *>(bytesOf(element) + offset);
    if (buffer)
        std::memcpy(buffer, bytesOf(element) + offset + APX_LINKAGE_HEADER_BYTES,
                    linkageBytesAt(element, offset) - APX_LINKAGE_HEADER_BYTES);
    return linkage;
}

APX_EXPORT int apxLinkage_dataSize(const LinkageHeader *linkage) {
    if (!linkage) return 0;
    int bytes = (readWord(reinterpret_cast<const uint8_t *>(linkage)) & APX_LINKAGE_LENGTH_MASK) * 2;
    return bytes < APX_LINKAGE_HEADER_BYTES ? 0 : bytes - APX_LINKAGE_HEADER_BYTES;
}

APX_EXPORT int apxLinkage_deleteFromElement(Element *element, int identifier, int occurrence,
                                            const LinkageFormat *format, int reserved1, int reserved2) {
    (void)format;
    if (!elementIsValid(element) || !identifierIsValid(identifier) || occurrence < 1 || reserved1 ||
        reserved2)
        return APX_ERROR;
    size_t offset = findLinkage(element, identifier, occurrence, nullptr);
    if (offset == kNotFound) return APX_ERROR;
    size_t length = linkageBytesAt(element, offset);
    size_t end = elementBytes(element);
    uint8_t *bytes = bytesOf(element);
    std::memmove(bytes + offset, bytes + offset + length, end - offset - length);
    element->header.elementWords = static_cast<uint16_t>((end - length) / 2);
    return APX_SUCCESS;
}

APX_EXPORT int apxLinkage_appendToElement(Element *element, const LinkageHeader *header, const void *data,
                                          int occurrence, const LinkageFormat *format) {
    if (!elementIsValid(element) || !header || !data || occurrence < 1 || !format || !formatIsValid(*format))
        return APX_ERROR;
    const auto *source = static_cast<const uint8_t *>(data);
    size_t dataBytes = recordBytes(source, *format);
    size_t paddedBytes = (dataBytes + 1) & ~static_cast<size_t>(1);
    size_t linkageBytes = APX_LINKAGE_HEADER_BYTES + paddedBytes;
    size_t size = elementBytes(element);
    if (linkageBytes / 2 > APX_LINKAGE_LENGTH_MASK || linkageBytes > APX_MAX_ELEMENT_BYTES - size)
        return APX_ERROR;

    size_t endOfLinkages = size;
    size_t at = findLinkage(element, header->identifier, occurrence, &endOfLinkages);
    if (at == kNotFound) at = endOfLinkages;
    uint8_t *bytes = bytesOf(element);
    std::memmove(bytes + at + linkageBytes, bytes + at, size - at);
    uint16_t headerWord =
        static_cast<uint16_t>((header->headerWord & APX_LINKAGE_FLAGS_MASK) | (linkageBytes / 2));
    writeWord(bytes + at, headerWord);
    writeWord(bytes + at + offsetof(LinkageHeader, identifier), header->identifier);
    std::memcpy(bytes + at + APX_LINKAGE_HEADER_BYTES, source, dataBytes);
    if (paddedBytes != dataBytes) bytes[at + APX_LINKAGE_HEADER_BYTES + dataBytes] = 0;
    element->header.elementWords = static_cast<uint16_t>((size + linkageBytes) / 2);
    return APX_SUCCESS;
}

APX_EXPORT int apxCnv_bufferToFileFormat(int reserved, void *fileData, const LinkageFormat *format,
                                         const void *buffer, int recordCount) {
    if (reserved || !fileData || !format || !buffer || recordCount < 1 || !formatIsValid(*format))
        return APX_ERROR;
    auto *out = static_cast<uint8_t *>(fileData);
    const auto *in = static_cast<const uint8_t *>(buffer);
    for (int r = 0; r < recordCount; ++r) {
        size_t bytes = recordBytes(in, *format);
        std::memmove(out, in, bytes);
        out += bytes;
        in += bytes;
    }
    return APX_SUCCESS;
}

} // extern "C"
