/* Basic types and result codes of the host's C interface.
 * Every module includes this (through apxapi.h); the host is 32-bit, so
 * handles and tokens are 32-bit values. */
#ifndef APX_TYPES_H
#define APX_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define APX_EXTERN_C extern "C"
#define APX_BEGIN_DECLS extern "C" {
#define APX_END_DECLS }
#else
#define APX_EXTERN_C
#define APX_BEGIN_DECLS
#define APX_END_DECLS
#endif

/* Marks a function a module or the host library makes visible to others. */
#define APX_EXPORT __attribute__((visibility("default")))

/* Host result codes. */
enum {
    APX_SUCCESS = 0,
    APX_ERROR = 0x8000, /* generic failure */
    APX_NO_MEMORY = -116,
    APX_MISSING_ARGUMENT = -509
};

/* A running application program of the host, opaque to modules. */
typedef struct ApplicationDescriptorOpaque *ApplicationDescriptor;

/* A function inside an application program; only ever called through
 * dlmSystem_callApxFunction. 0 is never a valid reference. */
typedef uint32_t ProgramFunctionRef;

/* An open resource file; 0 stands for the host's own resources. */
typedef uint32_t RscFileHandle;

/* The handle the host gives a module in initialize(). */
typedef void *DlmModuleHandle;

/* Sizes of the host's file-name buffers (bytes, NUL included). */
enum {
    APX_MAX_DEVICE_LENGTH = 8,
    APX_MAX_DIR_LENGTH = 256,
    APX_MAX_NAME_LENGTH = 256,
    APX_MAX_EXTENSION_LENGTH = 256,
    APX_MAX_FILE_LENGTH = 256
};

#endif
