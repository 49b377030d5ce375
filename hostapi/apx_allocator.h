/* The host allocator. Every block that crosses the boundary between a
 * module and the host comes from here and is freed by whoever receives it. */
#ifndef APX_ALLOCATOR_H
#define APX_ALLOCATOR_H

#include "apx_types.h"

APX_BEGIN_DECLS
void *dlmSystem_apxMalloc(size_t size);
void *dlmSystem_apxCalloc(size_t count, size_t size);
void *dlmSystem_apxRealloc(void *block, size_t size);
void dlmSystem_apxFree(void *block);
/* As dlmSystem_apxMalloc, the block charged to the application `owner`
 * (the host accounts it to that program); freed with dlmSystem_apxFree. */
void *dlmSystem_apxMallocWithDescr(size_t size, ApplicationDescriptor owner);
APX_END_DECLS

#endif
