/* The host's string-list resource as resource sources write it: a message
 * source includes this (tessa mkres with hostapi/ on its include path) and
 * defines each list as a StringListBody with one info field, the member's
 * number. The bytes are the string-list layout of apx_rscfile.h: the
 * info-field count, then the member count (the open array's count word
 * directly precedes its members), then each member's number, text length
 * and NUL-terminated text, padded to 4 bytes. Read with
 * apxResource_loadFromStringList. Resource-language text only: no C or
 * C++ source includes it. */
#ifndef APX_STRINGLIST_RSC_H
#define APX_STRINGLIST_RSC_H

typedef struct {
    long number;
    char text[];
} Member;

typedef struct {
    long infoFields;
    Member members[];
} StringListBody;

resourceclass StringListBody 'StrL';

#endif
