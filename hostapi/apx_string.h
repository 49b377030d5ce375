/* String functions that the host exports, and its newline character. */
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

/* Data item: the host's newline character ('\n'), which text editing
 * routines compare with. */
extern char *textNLCharacterP;
APX_END_DECLS

#endif
