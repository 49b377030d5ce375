/* C-library routines that the host exports to modules, and its code set.
 * They carry names of their own so that they never replace the process's
 * C library: a module calls apxC_printf where the host's printf is meant. */
#ifndef APX_CRUNTIME_H
#define APX_CRUNTIME_H

#include <stdio.h>

#include "apx_types.h"

APX_BEGIN_DECLS
/* The host's printf: writes to the host's output. */
int apxC_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
/* The host's fprintf, fwrite and fflush: on the process's standard output
 * they go where apxC_printf goes; on any other stream to the C library. */
int apxC_fprintf(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
size_t apxC_fwrite(const void *data, size_t size, size_t count, FILE *stream);
int apxC_fflush(FILE *stream);

/* The host's multi-byte conversions in its current code set; wide values
 * are 16-bit. mbtowc returns the byte count (>0), 0 for a NUL, -1 for an
 * invalid sequence; wctomb the number of bytes written, -1 when invalid. */
int apxC_mbtowc(uint16_t *wide, const char *bytes, size_t limit);
int apxC_wctomb(char *bytes, uint16_t wide);

/* Bytes of the character that starts at `text` in the host's code set
 * (1 for a single-byte character or a NUL). */
int apxCodeSet_getCharacterNBytes(const char *text);
APX_END_DECLS

#endif
