/* Design elements and element descriptors.
 *
 * An Element is one design element as the host keeps it: little-endian,
 * made of 16-bit words, at most APX_MAX_ELEMENT_WORDS words long, in three
 * parts:
 *
 *   byte 0                 ElementHeader (40 bytes): type, size, where the
 *                          attribute area starts, symbology, range
 *   byte 40                the type-specific body (a shape: vertex count
 *                          and vertices)
 *   attributeWords * 2     the attribute area: linkages, one after another,
 *                          up to the element's end (apx_linkage.h)
 *
 * An ElementDescriptor is the node of an element chain that the host hands
 * to modules: links to its neighbours, to the complex element it belongs
 * to and to its own first component, and the Element inline at byte 32.
 * A descriptor is one host-heap block of 32 bytes plus the element's size;
 * it is made, changed and freed only through the calls below.
 *
 * A chain is a list of descriptors linked by next and previous; the first
 * has no previous, the last no next. A complex element (a cell, a complex
 * chain or shape) is a descriptor with isComplexHeader 1 whose components
 * form a chain of their own from firstComponent; each component's parent
 * is the header. Components may be complex themselves. */
#ifndef APX_ELEMENT_H
#define APX_ELEMENT_H

#include "apx_geometry.h"
#include "apx_types.h"

/* Element types (bits 8-14 of the header's first word). */
enum {
    APX_ELEMENT_CELL_HEADER = 2,
    APX_ELEMENT_LINE = 3,
    APX_ELEMENT_LINE_STRING = 4,
    APX_ELEMENT_SHAPE = 6,
    APX_ELEMENT_COMPLEX_CHAIN = 12,
    APX_ELEMENT_COMPLEX_SHAPE = 14,
    APX_ELEMENT_TEXT = 17
};

/* Bits of the header's first word. */
enum {
    APX_ELEMENT_LEVEL_MASK = 0x003F,    /* bits 0-5: level */
    APX_ELEMENT_COMPONENT_BIT = 0x0080, /* bit 7: component of a complex element */
    APX_ELEMENT_TYPE_SHIFT = 8,         /* bits 8-14: type */
    APX_ELEMENT_TYPE_MASK = 0x7F00,
    APX_ELEMENT_DELETED_BIT = 0x8000 /* bit 15: deleted */
};

/* The host's element size limit. */
enum { APX_MAX_ELEMENT_WORDS = 4096, APX_MAX_ELEMENT_BYTES = 2 * APX_MAX_ELEMENT_WORDS };

typedef struct ElementHeader {
    uint16_t typeWord;       /* 0: type, level and flags (bits above) */
    uint16_t elementWords;   /* 2: size of the whole element in 16-bit words */
    uint16_t attributeWords; /* 4: start of the attribute area, in words from byte 0 */
    uint16_t properties;     /* 6: reserved, 0 */
    uint8_t color;           /* 8 */
    uint8_t weight;          /* 9 */
    uint8_t style;           /* 10 */
    uint8_t reserved;        /* 11 */
    IPoint3d rangeLow;       /* 12: smallest x, y, z of the element's points */
    IPoint3d rangeHigh;      /* 24: largest x, y, z */
    uint32_t graphicGroup;   /* 36 */
} ElementHeader;

/* An element; its real length is header.elementWords * 2 bytes, so it is
 * only ever reached through a pointer, never copied by value. */
typedef struct Element {
    ElementHeader header;
} Element;

/* A shape (type 6): a closed planar polygon. The vertex count includes the
 * closing vertex, a repeat of vertex 0; the IPoint3d vertices follow the
 * fixed part from byte 44. */
typedef struct ShapeElementHead {
    ElementHeader header; /* 0 */
    int16_t vertexCount;  /* 40 */
    uint16_t reserved;    /* 42 */
} ShapeElementHead;
enum { APX_SHAPE_VERTEX_COUNT_OFFSET = 40, APX_SHAPE_VERTICES_OFFSET = 44, APX_SHAPE_VERTEX_BYTES = 12 };

/* A line string (type 4): an open run of points. Its count and its
 * IPoint3d vertices sit where a shape's do; the count has no closing
 * vertex to include. */
typedef struct LineStringElementHead {
    ElementHeader header; /* 0 */
    uint16_t vertexCount; /* 40 */
    uint16_t reserved;    /* 42 */
} LineStringElementHead;
enum {
    APX_LINE_STRING_VERTEX_COUNT_OFFSET = 40,
    APX_LINE_STRING_VERTICES_OFFSET = 44,
    APX_LINE_STRING_VERTEX_BYTES = 12
};

/* A complex header (types 2, 12, 14): the number of its components. */
typedef struct ComplexElementHead {
    ElementHeader header;    /* 0 */
    uint16_t componentCount; /* 40 */
    uint16_t reserved;       /* 42 */
} ComplexElementHead;

typedef struct ElementDescriptor {
    struct ElementDescriptor *next;           /* 0 */
    struct ElementDescriptor *previous;       /* 4 */
    struct ElementDescriptor *parent;         /* 8: complex header of a component, else null */
    struct ElementDescriptor *firstComponent; /* 12: first component of a complex header */
    int32_t isComplexHeader;                  /* 16: 1 for a complex header */
    uint32_t reserved;                        /* 20 */
    uint32_t filePosition;                    /* 24: position in its design file; 0 when new */
    uint32_t fileNumber;                      /* 28: 0 = master file */
    Element element;                          /* 32: the element, inline */
} ElementDescriptor;
enum { APX_ELEMENT_IN_DESCRIPTOR_OFFSET = 32 };

#ifdef __cplusplus
static_assert(sizeof(ElementHeader) == 40);
static_assert(offsetof(ElementHeader, typeWord) == 0);
static_assert(offsetof(ElementHeader, elementWords) == 2);
static_assert(offsetof(ElementHeader, attributeWords) == 4);
static_assert(offsetof(ElementHeader, properties) == 6);
static_assert(offsetof(ElementHeader, color) == 8);
static_assert(offsetof(ElementHeader, weight) == 9);
static_assert(offsetof(ElementHeader, style) == 10);
static_assert(offsetof(ElementHeader, reserved) == 11);
static_assert(offsetof(ElementHeader, rangeLow) == 12);
static_assert(offsetof(ElementHeader, rangeHigh) == 24);
static_assert(offsetof(ElementHeader, graphicGroup) == 36);
static_assert(sizeof(ShapeElementHead) == APX_SHAPE_VERTICES_OFFSET);
static_assert(offsetof(ShapeElementHead, vertexCount) == APX_SHAPE_VERTEX_COUNT_OFFSET);
static_assert(offsetof(ShapeElementHead, reserved) == 42);
static_assert(APX_SHAPE_VERTEX_BYTES == sizeof(IPoint3d));
static_assert(sizeof(LineStringElementHead) == APX_LINE_STRING_VERTICES_OFFSET);
static_assert(offsetof(LineStringElementHead, vertexCount) == APX_LINE_STRING_VERTEX_COUNT_OFFSET);
static_assert(offsetof(LineStringElementHead, reserved) == 42);
static_assert(APX_LINE_STRING_VERTEX_BYTES == sizeof(IPoint3d));
static_assert(sizeof(ComplexElementHead) == 44);
static_assert(offsetof(ComplexElementHead, componentCount) == 40);
static_assert(offsetof(ElementDescriptor, next) == 0);
static_assert(offsetof(ElementDescriptor, previous) == 4);
static_assert(offsetof(ElementDescriptor, parent) == 8);
static_assert(offsetof(ElementDescriptor, firstComponent) == 12);
static_assert(offsetof(ElementDescriptor, isComplexHeader) == 16);
static_assert(offsetof(ElementDescriptor, reserved) == 20);
static_assert(offsetof(ElementDescriptor, filePosition) == 24);
static_assert(offsetof(ElementDescriptor, fileNumber) == 28);
static_assert(offsetof(ElementDescriptor, element) == APX_ELEMENT_IN_DESCRIPTOR_OFFSET);
static_assert(sizeof(void *) == 4, "descriptors carry 32-bit pointers");
#endif

APX_BEGIN_DECLS
/* ---- Elements ------------------------------------------------------------ */

/* Size of the element in bytes (elementWords * 2). */
int apxElement_size(const Element *element);

/* The element's type (bits 8-14 of its first word). */
int apxElement_getType(const Element *element);

/* Builds a shape in `element`, which holds `bufferBytes` bytes: the corners
 * and a closing vertex (a repeat of corner 0), no attributes, the range of
 * the corners. Returns 0, or APX_ERROR when there are fewer than 2 corners,
 * the shape would pass the element size limit or does not fit the buffer. */
int apxElement_createShape(Element *element, size_t bufferBytes, const IPoint3d *corners, int cornerCount);

/* Builds a complex header of `type` (2, 12 or 14) with no components.
 * Returns 0, or APX_ERROR for another type or a buffer under 44 bytes. */
int apxElement_createComplexHeader(Element *element, size_t bufferBytes, int type);

/* ---- Descriptors --------------------------------------------------------- */

/* A new unlinked descriptor holding a copy of `element`.
 * Returns 0, APX_NO_MEMORY, or APX_ERROR for an element whose header does
 * not describe a valid size (*dscr is then null). */
int apxElmdscr_create(ElementDescriptor **dscr, const Element *element);

/* Links the unlinked descriptor `dscr` at the end of the chain *head
 * (which may be empty). Returns 0, or APX_ERROR when dscr is linked. */
int apxElmdscr_appendElement(ElementDescriptor **head, ElementDescriptor *dscr);

/* Makes the unlinked descriptor `component` the last component of the
 * complex header `complexHeader` and counts it in the header's element.
 * Returns 0, or APX_ERROR when component is linked or the header's element
 * is not a complex header. */
int apxElmdscr_appendComponent(ElementDescriptor *complexHeader, ElementDescriptor *component);

/* Copies one element, with its components when it is complex, into a new
 * unlinked descriptor (next, previous and parent null). Returns 0 and the
 * copy in *copy, or APX_NO_MEMORY with *copy null and nothing allocated. */
int apxElmdscr_duplicateSingle(ElementDescriptor **copy, const ElementDescriptor *source);

/* Frees *dscr, its components and every successor along next; *dscr := null. */
void apxElmdscr_freeAll(ElementDescriptor **dscr);

/* Draw modes of apxElmdscr_display. */
enum {
    APX_DRAW_NORMAL = 0,   /* the element as it is in the design */
    APX_DRAW_HIGHLIGHT = 1 /* the element as work in progress */
};

/* Draws the element in every view (view 0) or in view 1..8, in `drawMode`.
 * The stand-in has no screen: each call is recorded in the host's display
 * journal. Returns 0, or APX_ERROR for a null descriptor or a bad view. */
int apxElmdscr_display(const ElementDescriptor *dscr, int view, int drawMode);

/* Replaces the element held by *dscr with a copy of `element`, whose size
 * may differ; the descriptor may move, so *dscr is updated, and so are the
 * links of its neighbours, parent and components. Returns 0, APX_NO_MEMORY
 * (descriptor unchanged) or APX_ERROR for an element of invalid size. */
int apxElmdscr_replaceElement(ElementDescriptor **dscr, const Element *element);

/* Puts the unlinked descriptor `replacement` in the place of *slot: it
 * takes over the old one's next, previous and parent links (and becomes its
 * parent's first component where the old one was), the old descriptor is
 * freed with its components, and *slot := replacement. `slot` is the
 * variable that holds the chain's head when the old descriptor is the head.
 * Returns 0, or APX_ERROR (nothing changed) when an argument is null,
 * replacement is linked or is the old descriptor. */
int apxElmdscr_replaceDscr(ElementDescriptor **slot, ElementDescriptor *replacement);

/* The unit normal of the plane of a shape, by Newell's method over its
 * vertices (right-hand order: counter-clockwise seen from the normal's
 * side). pointOnPlane (may be null) receives the mean of the vertices
 * without the closing one; `reserved` must be null. Returns 0, or
 * APX_ERROR with a zero normal when the element is not a shape, its vertex
 * count is below 3 or beyond what the element holds, or the vertices span
 * no plane. */
int apxElmdscr_extractNormal(DVector3d *normal, DPoint3d *pointOnPlane, const ElementDescriptor *dscr,
                             const DVector3d *reserved);
APX_END_DECLS

#endif
