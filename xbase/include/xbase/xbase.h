/* The xBase table engine: .dbf tables with their memo and index files,
 * dBASE expressions, dates, locks, relations and filtered scans.
 *
 * One engine, two flavours chosen when the library is built: xbase_fp keeps
 * memos in .fpt and indexes in compound .cdx files (keys up to 240 bytes),
 * xbase_d4 keeps memos in .dbt and indexes in production .mdx files
 * (character keys up to 100 bytes). Both flavours have the same names; a
 * program links one of them.
 *
 * Answers of positioning and changing calls:
 *   0 done, 2 key not found (positioned on the next greater key), 3 end of
 *   file, 4 start of file, 5 an index entry names no record, 20 unique-key
 *   violation (nothing written), 50 locked by someone else, 80 no tag
 *   selected; a negative value is an error (XBASE_ERR_*), which has also
 *   been passed to the settings' error hook.
 *
 * Texts the engine hands out (field texts, expression results, names) stay
 * owned by the engine: valid until the next call that reads or moves the
 * same table, or until the object they came from is freed.
 *
 * Not thread-safe: one thread calls the engine, one call at a time. */
#ifndef XBASE_XBASE_H
#define XBASE_XBASE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Answers ----------------------------------------------------------- */
enum {
    XBASE_OK = 0,
    XBASE_NOT_FOUND = 2, /* seek: positioned on the next greater key */
    XBASE_EOF = 3,
    XBASE_BOF = 4,
    XBASE_NO_ENTRY = 5, /* an index entry names a record the table lacks */
    XBASE_UNIQUE = 20,
    XBASE_REJECT = 40, /* filtered-scan callback: skip this row */
    XBASE_ACCEPT = 45, /* filtered-scan callback: this row is wanted */
    XBASE_LOCKED = 50,
    XBASE_NO_TAG = 80
};

/* ---- Errors (always negative; texts from xbase_errorText) --------------- */
enum {
    XBASE_ERR_OPEN = -10,        /* file cannot be opened */
    XBASE_ERR_CREATE = -20,      /* file cannot be created (or exists) */
    XBASE_ERR_READ = -30,        /* read failed or file shorter than stated */
    XBASE_ERR_WRITE = -40,       /* write failed */
    XBASE_ERR_DATA = -50,        /* damaged or foreign table file */
    XBASE_ERR_MEMO = -60,        /* damaged memo file or memo entry */
    XBASE_ERR_INDEX = -70,       /* damaged index file or index failure */
    XBASE_ERR_EXPR = -80,        /* expression does not parse */
    XBASE_ERR_EXPR_TYPE = -81,   /* expression operands of the wrong type */
    XBASE_ERR_EXPR_LIMIT = -82,  /* expression too long or nested too deep */
    XBASE_ERR_FIELD = -90,       /* no such field, or bad field definition */
    XBASE_ERR_TAG = -100,        /* no such tag, or bad tag definition */
    XBASE_ERR_KEY_LENGTH = -101, /* tag key longer than the index format takes */
    XBASE_ERR_READ_ONLY = -110,  /* change asked of a table opened read-only */
    XBASE_ERR_LOCK = -120,       /* lock call failed (not: held by another) */
    XBASE_ERR_MEMORY = -130,     /* out of memory */
    XBASE_ERR_RECORD = -140,     /* record number out of range */
    XBASE_ERR_ARGUMENT = -150,   /* null or out-of-range argument */
    XBASE_ERR_EXCLUSIVE = -160   /* table is open exclusively elsewhere */
};

typedef struct XbaseSettings XbaseSettings;
typedef struct XbaseTable XbaseTable; /* one open handle on a table */
typedef struct XbaseField XbaseField; /* a field of an open handle */
typedef struct XbaseTag XbaseTag;     /* an index tag of a table */
typedef struct XbaseIndex XbaseIndex; /* an open index file */
typedef struct XbaseExpr XbaseExpr;   /* a parsed expression */
typedef struct XbaseRelation XbaseRelation;

/* The error hook: called on every error with its code and up to three
 * texts (null when not given). The settings are the ones the failing call
 * worked with. */
typedef void (*XbaseErrorHook)(XbaseSettings *settings, int code, const char *text1, const char *text2,
                               const char *text3);

/* ---- Settings: one record per user of the engine ------------------------ */
struct XbaseSettings {
    int32_t autoOpen;         /* open the production index with the table (default 1) */
    int32_t readLock;         /* lock each record while reading it (default 0) */
    int32_t exclusive;        /* open tables exclusively (default 0) */
    int32_t lockAttempts;     /* -1 wait as long as it takes; n: tries (default -1) */
    int32_t bufferMemory;     /* stored only */
    int32_t errorCode;        /* last error code, 0 when none; the caller may clear it */
    char datePicture[20];     /* display and input picture (default "MM/DD/YY") */
    XbaseErrorHook errorHook; /* null: errors are only returned */
    void *hookData;           /* for the hook's owner; the engine never reads it */
};

/* Fills the defaults. Returns 0. */
int xbase_init(XbaseSettings *settings);
/* The engine's text for an error code; "" when it has none. Never null. */
const char *xbase_errorText(int code);

/* ---- Tables ------------------------------------------------------------- */

/* A field of a table to create. The list ends with an entry whose name is
 * null. Type letters: C (width 1..254), N and F (width 1..20, decimals
 * 0..width-2), D, L, M (width and decimals ignored). */
typedef struct XbaseFieldInfo {
    const char *name; /* 1..10 characters: letters, digits, '_' */
    int32_t type;
    int32_t width;
    int32_t decimals;
} XbaseFieldInfo;

/* A tag of a table to create (or of xbase_tagCreate). A list ends with an
 * entry whose name is null. */
typedef struct XbaseTagInfo {
    const char *name;       /* 1..10 characters */
    const char *expression; /* key expression */
    const char *filter;     /* FOR condition, or null */
    int16_t unique;
    int16_t descending;
} XbaseTagInfo;

/* Opens a table (".dbf" is added when the name has no extension). With
 * autoOpen, the production index (same base name) opens with it. Names
 * may use '/' or '\' and match files without regard to case. Null on
 * failure. A table whose file cannot be written opens read-only. */
XbaseTable *xbase_open(XbaseSettings *settings, const char *name);
/* Creates a table, its memo file when it has M fields, and its production
 * index when tags are given (tags may be null). Fails when the table file
 * exists. Returns the new table open, or null. */
XbaseTable *xbase_create(XbaseSettings *settings, const char *name, const XbaseFieldInfo *fields,
                         const XbaseTagInfo *tags);
/* Writes a changed record back, releases the handle's locks, closes. */
int xbase_close(XbaseTable *table);
/* The table's alias: the base name of its file, without extension. */
const char *xbase_alias(XbaseTable *table);
int xbase_readOnly(XbaseTable *table); /* 1 when opened read-only */
int xbase_fieldCount(XbaseTable *table);
char *xbase_recordBuffer(XbaseTable *table);   /* deletion flag, then fields */
unsigned xbase_recordWidth(XbaseTable *table); /* bytes, deletion flag included */
long xbase_recordCount(XbaseTable *table);
/* 1 when the table's header flags a production index whose file exists
 * but is not open with the table (a change would leave it stale); name
 * then receives that file's path, owned by the engine until the next call.
 * Else 0 (name ""). */
int xbase_productionIndexUnopened(XbaseTable *table, const char **name);
long xbase_recordNumber(XbaseTable *table); /* current record; 0 none */
/* Writes a changed record and every changed index and header to disk. */
int xbase_flushAllTags(XbaseTable *table);
int xbase_flush(XbaseTable *table);
/* The data file's size and modification time (nanoseconds) as the file
 * system gives them now, for callers that keep what they read of a table
 * between uses: 0, or an error. */
int xbase_fileStamp(XbaseTable *table, long long *size, long long *mtime);

/* Opens an index file of the table's flavour and adds its tags to the
 * table (".cdx"/".mdx" is added when the name has no extension). Null on
 * failure. The index belongs to the table and closes with it. */
XbaseIndex *i4open(XbaseTable *table, const char *name);
int xbase_indexClose(XbaseIndex *index);

/* ---- Position ------------------------------------------------------------
 * In the order of the selected tag, or in record order when none is
 * selected. Moving writes a changed record back first. */
int xbase_top(XbaseTable *table);              /* 0, or 3 when empty */
int xbase_bottom(XbaseTable *table);           /* 0, or 3 when empty */
int xbase_skip(XbaseTable *table, long count); /* 0, 3 past the end, 4 before the start */
int xbase_go(XbaseTable *table, long record);  /* 0, or XBASE_ERR_RECORD */
int xbase_bof(XbaseTable *table);              /* 1 or 0 */
int xbase_eof(XbaseTable *table);              /* 1 or 0 */
int xbase_deleted(XbaseTable *table);          /* 1 when the current record is marked */
int xbase_delete(XbaseTable *table);           /* marks the current record */
int xbase_recall(XbaseTable *table);           /* clears the mark */
/* Seeks a key text in the selected tag: 0 found, 2 on the next greater
 * key, 3 end, 80 no tag selected. A character key shorter than the tag's
 * key matches as a prefix; on numeric and date tags the text is read as a
 * number or as a CCYYMMDD date (blanks around it are ignored). */
int xbase_seek(XbaseTable *table, const char *key);
int xbase_seekDouble(XbaseTable *table, double key);

/* ---- Tags ---------------------------------------------------------------- */
XbaseTag *xbase_tagByName(XbaseTable *table, const char *name); /* null when absent */
XbaseTag *xbase_tagDefault(XbaseTable *table);             /* selected tag, else the first; may be null */
XbaseTag *xbase_tagNext(XbaseTable *table, XbaseTag *tag); /* null tag: the first */
int xbase_selectTag(XbaseTable *table, XbaseTag *tag);     /* null: record order */
XbaseTag *xbase_selectedTag(XbaseTable *table);
const char *xbase_tagName(XbaseTag *tag);
const char *xbase_tagExpression(XbaseTag *tag); /* key expression text */
const char *xbase_tagFilter(XbaseTag *tag);     /* FOR text, "" when none */
/* Length of the tag's key text form (the text xbase_exprEvaluate of its
 * expression gives): a character expression's width, a numeric field's
 * width, 10 for STR() without width, 8 for dates (CCYYMMDD). */
int xbase_tagKeyLength(XbaseTag *tag);
int xbase_tagUnique(XbaseTag *tag);
int xbase_tagDescending(XbaseTag *tag);
/* The tag's key expression, parsed; owned by the tag. */
XbaseExpr *xbase_tagKeyExpr(XbaseTag *tag);
/* The key text of the current record, by the tag (0 when none). */
int xbase_tagKeyText(XbaseTag *tag, const char **text);
/* Adds a tag to the table's production index (created when missing) and
 * fills it from the records. 0 or an error. */
int xbase_tagCreate(XbaseTable *table, const XbaseTagInfo *tag);
/* Rebuilds every tag from the records. */
int xbase_reindex(XbaseTable *table);

/* ---- Fields -------------------------------------------------------------- */
XbaseField *xbase_fieldByName(XbaseTable *table, const char *name); /* any case; null when absent */
XbaseField *xbase_fieldByNumber(XbaseTable *table, int number);     /* from 1; null out of range */
int xbase_fieldType(XbaseField *field);                             /* type letter: 'C', 'N', ... */
int xbase_fieldLength(XbaseField *field);                           /* bytes in the record */
int xbase_fieldDecimals(XbaseField *field);
const char *xbase_fieldName(XbaseField *field);
/* The field's contents as text, NUL-terminated, in a buffer shared by the
 * table until the next field read. Binary fields of other programs (I, Y,
 * B, T, and 4-byte memo pointers) read as their value written out. */
const char *xbase_fieldText(XbaseField *field);
/* The field's bytes in the current record buffer, as stored (no NUL at the
 * end; xbase_fieldLength of them); valid until the next move or change. */
const char *xbase_fieldBytes(XbaseField *field);
long xbase_fieldLong(XbaseField *field);
int xbase_fieldInt(XbaseField *field);
double xbase_fieldDouble(XbaseField *field);
int xbase_fieldChar(XbaseField *field);    /* first byte */
int xbase_fieldLogical(XbaseField *field); /* 1 for T t Y y, else 0 */
/* Stores text: blank-padded or cut to the width (numbers right-aligned,
 * dates as CCYYMMDD). 0 or an error. */
int xbase_assignText(XbaseField *field, const char *text);
int xbase_assignLong(XbaseField *field, long value);
int xbase_assignInt(XbaseField *field, int value);
int xbase_assignDouble(XbaseField *field, double value);
int xbase_assignChar(XbaseField *field, int value);
/* Memo fields: the memo text of the current record (empty when none) and
 * its length; owned by the table until the next memo read. */
const char *xbase_memoText(XbaseField *field, unsigned *length);
int xbase_assignMemo(XbaseField *field, const char *text, unsigned length);

/* ---- Records --------------------------------------------------------------- */
int xbase_blankRecord(XbaseTable *table); /* fills the buffer with blanks */
/* Prepares an append: the buffer keeps its contents; with useMemoEntries 0
 * memo fields of the new record start empty. */
int xbase_appendStart(XbaseTable *table, int useMemoEntries);
/* Appends the buffer as a new record: 0, 20 (a unique tag holds the key;
 * nothing added) or an error. The new record is current. */
int xbase_append(XbaseTable *table);
/* Writes the buffer as the given record: 1..count overwrites it,
 * count + 1 appends. 0, 20 or an error. */
int xbase_writeRecord(XbaseTable *table, long record);
/* Removes records first..last physically (last is cut to the count) and
 * rebuilds the tags. 0 or an error. */
int xbase_removeRecords(XbaseTable *table, long first, long last);
/* Locks: 0 locked, 50 held by another process, or an error. Locks belong
 * to the process; a handle's locks go with xbase_unlock or its close. */
int xbase_lockFile(XbaseTable *table);
int xbase_lockRecord(XbaseTable *table, long record);
int xbase_lockIndexes(XbaseTable *table);
/* Writes back a changed record, flushes, releases the handle's locks. */
int xbase_unlock(XbaseTable *table);

/* ---- Expressions ------------------------------------------------------------ */
/* Parses a dBASE expression over the table's fields (the table may be null
 * for expressions without fields). Null on failure. */
XbaseExpr *xbase_exprParse(XbaseTable *table, const char *text);
/* Evaluates for the current record. Sets *result to the value as text
 * (no NUL bytes inside; NUL-terminated) and returns its length, or a
 * negative error. Numbers give their text form (a field's width), dates
 * CCYYMMDD, logicals T or F. */
int xbase_exprEvaluate(XbaseExpr *expr, const char **result);
int xbase_exprLength(XbaseExpr *expr);    /* length of the text form */
int xbase_exprType(XbaseExpr *expr);      /* 'C', 'N', 'D' or 'L' */
double xbase_exprDouble(XbaseExpr *expr); /* numeric result; 0 for other types */
int expr4true(XbaseExpr *expr);           /* logical result: 1, 0, or negative error */
void xbase_exprFree(XbaseExpr *expr);

/* ---- Dates: texts CCYYMMDD; Julian day numbers (2000-01-01 is 2451545) ---- */
/* 0 for a blank date, -1 for an invalid one. */
long xbase_julianFromDate(const char *date);
/* Writes CCYYMMDD and a NUL (9 bytes) into out; 0 gives 8 blanks. 0 or an
 * error for a day number out of range. */
int xbase_dateFromJulian(long julian, char *out);
/* Formats a CCYYMMDD date by a picture (CC YY MM DD MMM ... letters, other
 * characters copied) into out (outSize bytes, NUL included); the default
 * picture when picture is null. 0 or an error. */
int xbase_dateFormat(const char *date, const char *picture, char *out, int outSize);
/* Reads a text by a picture into CCYYMMDD (9 bytes with the NUL). Two-digit
 * years: 00..49 are 20xx, 50..99 are 19xx. 0, or an error for a text that
 * does not match (out then holds 8 blanks). */
int xbase_dateParse(const char *text, const char *picture, char *out);

/* ---- Queries over one table by a dBASE condition ----------------------------- */
XbaseRelation *xbase_relationInit(XbaseTable *table);
int xbase_relationQuery(XbaseRelation *relation, const char *condition); /* 0 or error */
int xbase_relationTop(XbaseRelation *relation);                          /* 0 row, 3 none, or error */
int xbase_relationSkip(XbaseRelation *relation, long count);             /* 0 row, 3 end, 4 start, or error */
int xbase_relationAllowBack(XbaseRelation *relation, int allow);
/* Frees the relation; closes its table when closeTables is non-zero. */
int xbase_relationFree(XbaseRelation *relation, int closeTables);

/* ---- Filtered scans: a walk in the selected order over the rows a
 * callback accepts. The record is the caller's; the engine keeps nothing
 * else. The callback answers 45 accept or 40 reject; any other answer
 * stops the walk and is returned by the moving call. */
typedef int (*XbaseRowFilter)(void *user);
typedef struct XbaseFilter {
    XbaseTable *table;
    XbaseRowFilter callback;
    void *user;
} XbaseFilter;

int xbase_filterInit(XbaseFilter *scan, XbaseTable *table, XbaseRowFilter callback, void *user);
int xbase_filterTop(XbaseFilter *scan); /* 0 on an accepted row, 3 none */
int xbase_filterBottom(XbaseFilter *scan);
/* Seeks in the selected tag, then on to the first accepted row: 0 on an
 * accepted row with that key, 2 on an accepted row with another key,
 * 3 none, 80 no tag. */
int xbase_filterSeek(XbaseFilter *scan, const char *key);
int xbase_filterSkip(XbaseFilter *scan, long count); /* 0, 3 end, 4 start */

/* ---- For tests ---------------------------------------------------------------- */
/* Treats the named file as not writable (on non-zero) for every later open
 * in this process, as if its permissions refused writing. */
int xbase_testSetNotWritable(const char *name, int on);
/* Longest character key of this flavour's index format (240 or 100). */
int xbase_maxKeyLength(void);
/* 'F' for the .cdx/.fpt flavour, '4' for the .mdx/.dbt flavour. */
int xbase_flavour(void);

#ifdef __cplusplus
}
#endif

#endif
