/* Linkages: data that modules attach to an element, kept in the element's
 * attribute area (from byte attributeWords * 2 to the element's end).
 *
 * A linkage is a LinkageHeader (4 bytes) and its data, padded to whole
 * 16-bit words:
 *
 *   byte 0   header word: bits 12-15 flags as the caller gave them
 *            (0x1000: user data), bits 0-11 length of the whole linkage
 *            in 16-bit words, header included (filled in by the host)
 *   byte 2   identifier
 *   byte 4   data
 *
 * Several linkages may carry one identifier; the nth of them is its
 * occurrence n (from 1). The data is made of 16-bit words, described to the
 * host by a LinkageFormat word, passed by address. */
#ifndef APX_LINKAGE_H
#define APX_LINKAGE_H

#include "apx_element.h"
#include "apx_types.h"

typedef struct LinkageHeader {
    uint16_t headerWord; /* 0 */
    uint16_t identifier; /* 2 */
} LinkageHeader;
enum {
    APX_LINKAGE_HEADER_BYTES = 4,
    APX_LINKAGE_USER_DATA = 0x1000,
    APX_LINKAGE_FLAGS_MASK = 0xF000,
    APX_LINKAGE_LENGTH_MASK = 0x0FFF
};

#ifdef __cplusplus
static_assert(sizeof(LinkageHeader) == APX_LINKAGE_HEADER_BYTES);
static_assert(offsetof(LinkageHeader, headerWord) == 0);
static_assert(offsetof(LinkageHeader, identifier) == 2);
#endif

/* A linkage data format: the data is a fixed part of 16-bit words that ends
 * with a 16-bit item count at byte countOffset, then `count` items of
 * itemBytes bytes each, also 16-bit words; its length is
 * countOffset + 2 + count * itemBytes bytes.
 *   bits 0-15   countOffset
 *   bits 16-31  itemBytes */
typedef uint32_t LinkageFormat;
#define APX_LINKAGE_FORMAT(countOffset, itemBytes)                                                           \
    ((LinkageFormat)(((uint32_t)(itemBytes) << 16) | ((uint32_t)(countOffset)&0xFFFFu)))

APX_BEGIN_DECLS
/* Finds occurrence `occurrence` of the linkage `identifier` in the element.
 * When buffer is not null, the linkage's data (apxLinkage_dataSize bytes)
 * is copied into it in the host's byte order. Returns the linkage inside
 * the element (its header; the data follows at byte 4), or null when there
 * is none. The last two arguments are reserved: pass 0. */
LinkageHeader *apxLinkage_extractFromElement(void *buffer, Element *element, int identifier, int occurrence,
                                             const LinkageFormat *format, int reserved1, int reserved2);

/* Bytes of data of a linkage found by apxLinkage_extractFromElement
 * (its length without the header, padding included). */
int apxLinkage_dataSize(const LinkageHeader *linkage);

/* Removes occurrence `occurrence` of the linkage `identifier`; the element
 * shrinks by the linkage's length. Returns 0, or APX_ERROR when there is
 * none. The last two arguments are reserved: pass 0. */
int apxLinkage_deleteFromElement(Element *element, int identifier, int occurrence,
                                 const LinkageFormat *format, int reserved1, int reserved2);

/* Adds a linkage with the flags and identifier of `header` and the data
 * described by `format` to the element, before its existing occurrence
 * `occurrence` of that identifier, or after all linkages when it has fewer.
 * The element grows in place: its buffer must hold apxElement_size(element)
 * + 4 + the data's length (rounded up to even) bytes. Returns 0, or
 * APX_ERROR with the element unchanged when an argument is null, occurrence
 * is below 1, the element is not valid, or it would grow past the host's
 * element size limit. */
int apxLinkage_appendToElement(Element *element, const LinkageHeader *header, const void *data,
                               int occurrence, const LinkageFormat *format);

/* Converts `recordCount` consecutive data records of `format` from the
 * host's byte order in `buffer` to the file's byte order at `fileData`
 * (for example, back into a linkage found by apxLinkage_extractFromElement).
 * Each record's length comes from its own count. `reserved` must be 0.
 * Returns 0, or APX_ERROR for a null argument or a record count below 1. */
int apxCnv_bufferToFileFormat(int reserved, void *fileData, const LinkageFormat *format, const void *buffer,
                              int recordCount);
APX_END_DECLS

#endif
