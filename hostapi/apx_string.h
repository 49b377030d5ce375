/* String functions that the host exports. */
#ifndef APX_STRING_H
#define APX_STRING_H

#include "apx_types.h"

APX_BEGIN_DECLS
/* Removes trailing blanks in place; returns the text. */
char *strpspc(char *text);
/* Compares without regard to case: <0, 0 or >0. */
int strcmpi(const char *left, const char *right);
/* Change case in place; return the text. */
char *strupr(char *text);
char *strlwr(char *text);
APX_END_DECLS

#endif
