/* The sourcer database of the resource compiler module (mkresdlm): the four
 * records that host programs read (the database, a macro, a resource record
 * and a field of its initializer), laid out byte for byte with 32-bit
 * little-endian fields, and the module's exports that create, fill, query,
 * walk and destroy databases, plus its message buffer. The module, the host
 * program and test programs (C or C++) include this; nobody types one of
 * these offsets again.
 *
 * Results: 0 success, -1 no memory for a tree's copy or node, -2 an equal
 * record is already in a tree without duplicates, APX_ERROR (0x8000) an
 * insertion without tree or record, APX_NO_MEMORY (-116) a database that
 * cannot be made, APX_MISSING_ARGUMENT (-509) a missing or bad argument. */
#ifndef APX_SOURCER_H
#define APX_SOURCER_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <assert.h> /* static_assert in C */
#endif

#include "apx_stringlist.h"
#include "apx_types.h"

APX_BEGIN_DECLS

/* A field's kind, as a record's kind: where its value came from. */
enum SourcerKind {
    SOURCER_KIND_NO_MACRO = 0,
    SOURCER_KIND_MACRO = 1,
    SOURCER_KIND_FLAGGED_MACRO = 2, /* the macro's flags have bit 0 */
    SOURCER_KIND_NESTED_MACRO = 3   /* inside a nested macro */
};

/* Value types of a data field (bits 4-11 of its flags). */
enum SourcerValueType {
    SOURCER_VALUE_HEADER = 0, /* a brace-enclosed initializer; children hold its members */
    SOURCER_VALUE_STRING = 1,
    SOURCER_VALUE_SHORT = 2,
    SOURCER_VALUE_LONG = 3,
    SOURCER_VALUE_DOUBLE = 4,
    SOURCER_VALUE_CHAR = 5,
    SOURCER_VALUE_UNSIGNED_SHORT = 10,
    SOURCER_VALUE_UNSIGNED_LONG = 11
};
enum { SOURCER_VALUE_TYPE_SHIFT = 4, SOURCER_VALUE_TYPE_MASK = 0xFF0 };

/* Flag bit 0 of a macro: it takes parameters, or (on a statement's macro)
 * further unrecorded macros were expanded in the same statement. */
enum { SOURCER_MACRO_FLAGGED = 1 };

/* The header of a balanced tree as a database embeds it: the root node,
 * the compare function and the duplicates flag; the rest is zero. */
typedef struct SourcerTree {
    void *root;
    int (*compare)(const void *, const void *);
    int32_t duplicates;
    uint32_t reserved[6];
} SourcerTree;

typedef struct SourcerField SourcerField;

/* A vector of fields: the count and the array (C-runtime heap) that new
 * fields are appended to. A record's fields and a field's children are one. */
typedef struct SourcerFieldVector {
    uint32_t count;
    SourcerField *items;
} SourcerFieldVector;

typedef struct SourcerMacro {
    uint32_t hash;      /* 0: apxResource_generateHashValue of the name */
    char *name;         /* 4: string in the database's pool */
    uint32_t fileIndex; /* 8: file-list index of the defining file */
    uint32_t line;      /* 12: line of the definition */
    char *value;        /* 16: pool string; "" when the macro has none */
    uint32_t useCount;  /* 20: at least 1 */
    uint32_t flags;     /* 24: SOURCER_MACRO_FLAGGED */
} SourcerMacro;

typedef struct SourcerRscRec {
    uint32_t type;             /* 0: resource class id */
    uint32_t rscId;            /* 4 */
    char *alias;               /* 8: pool string or 0 */
    uint8_t kind;              /* 12: SourcerKind */
    uint8_t reserved1[3];      /* 13 */
    char *macroName;           /* 16: pool string or 0 */
    uint32_t startLine;        /* 20 */
    uint32_t endLine;          /* 24 */
    SourcerFieldVector fields; /* 28: count, 32: array */
    uint32_t reserved2;        /* 36 */
} SourcerRscRec;

struct SourcerField {
    uint8_t kind;                /* 0: SourcerKind */
    uint8_t reserved1[3];        /* 1 */
    char *macroName;             /* 4: pool string or 0 */
    SourcerFieldVector children; /* 8: count, 12: array */
    uint32_t flags;              /* 16: value type in bits 4-11 */
    uint32_t reserved2;          /* 20 */
    union {                      /* 24: by value type */
        char *string;            /* pool string, 0 for an empty one */
        int16_t shortValue;
        uint16_t unsignedShortValue;
        int32_t longValue;
        uint32_t unsignedLongValue;
        double doubleValue;
        uint8_t charValue;
        uint8_t bytes[8];
    } value;
};

typedef struct SourcerDb {
    int32_t isIndex;          /* 0: 0 a database, 1 an index database */
    void *pool;               /* 4: string pool; 0 in an index database */
    int32_t macroTreeInUse;   /* 8 */
    int32_t rscTreeInUse;     /* 12 */
    SourcerTree macroTree;    /* 16 */
    SourcerTree rscTree;      /* 52 */
    StringList fileList;      /* 88: shared by an index database */
    SourcerMacro *stmtMacro;  /* 92: the macro noted for the current statement */
    SourcerRscRec currentRec; /* 96: the record being built */
    void *fieldStack;         /* 136: top node of the open field vectors */
    int32_t currentFile;      /* 140 */
    int32_t stmtFlag;         /* 144: 1 while the next expansion becomes the statement's macro */
    int32_t nesting;          /* 148 */
    char inlineText[200];     /* 152 */
    char *text;               /* 352: the inline buffer or a heap buffer */
    uint32_t textLength;      /* 356 */
    uint32_t textCapacity;    /* 360 */
} SourcerDb;

static_assert(sizeof(void *) == 4, "the sourcer records carry 32-bit pointers");
static_assert(sizeof(SourcerTree) == 36, "SourcerTree");
static_assert(offsetof(SourcerTree, root) == 0, "SourcerTree.root");
static_assert(offsetof(SourcerTree, compare) == 4, "SourcerTree.compare");
static_assert(offsetof(SourcerTree, duplicates) == 8, "SourcerTree.duplicates");
static_assert(sizeof(SourcerFieldVector) == 8, "SourcerFieldVector");
static_assert(sizeof(SourcerMacro) == 28, "SourcerMacro");
static_assert(offsetof(SourcerMacro, hash) == 0, "SourcerMacro.hash");
static_assert(offsetof(SourcerMacro, name) == 4, "SourcerMacro.name");
static_assert(offsetof(SourcerMacro, fileIndex) == 8, "SourcerMacro.fileIndex");
static_assert(offsetof(SourcerMacro, line) == 12, "SourcerMacro.line");
static_assert(offsetof(SourcerMacro, value) == 16, "SourcerMacro.value");
static_assert(offsetof(SourcerMacro, useCount) == 20, "SourcerMacro.useCount");
static_assert(offsetof(SourcerMacro, flags) == 24, "SourcerMacro.flags");
static_assert(sizeof(SourcerRscRec) == 40, "SourcerRscRec");
static_assert(offsetof(SourcerRscRec, type) == 0, "SourcerRscRec.type");
static_assert(offsetof(SourcerRscRec, rscId) == 4, "SourcerRscRec.rscId");
static_assert(offsetof(SourcerRscRec, alias) == 8, "SourcerRscRec.alias");
static_assert(offsetof(SourcerRscRec, kind) == 12, "SourcerRscRec.kind");
static_assert(offsetof(SourcerRscRec, reserved1) == 13, "SourcerRscRec.reserved1");
static_assert(offsetof(SourcerRscRec, macroName) == 16, "SourcerRscRec.macroName");
static_assert(offsetof(SourcerRscRec, startLine) == 20, "SourcerRscRec.startLine");
static_assert(offsetof(SourcerRscRec, endLine) == 24, "SourcerRscRec.endLine");
static_assert(offsetof(SourcerRscRec, fields.count) == 28, "SourcerRscRec.fields.count");
static_assert(offsetof(SourcerRscRec, fields.items) == 32, "SourcerRscRec.fields.items");
static_assert(offsetof(SourcerRscRec, reserved2) == 36, "SourcerRscRec.reserved2");
static_assert(sizeof(SourcerField) == 32, "SourcerField");
static_assert(offsetof(SourcerField, kind) == 0, "SourcerField.kind");
static_assert(offsetof(SourcerField, reserved1) == 1, "SourcerField.reserved1");
static_assert(offsetof(SourcerField, macroName) == 4, "SourcerField.macroName");
static_assert(offsetof(SourcerField, children.count) == 8, "SourcerField.children.count");
static_assert(offsetof(SourcerField, children.items) == 12, "SourcerField.children.items");
static_assert(offsetof(SourcerField, flags) == 16, "SourcerField.flags");
static_assert(offsetof(SourcerField, reserved2) == 20, "SourcerField.reserved2");
static_assert(offsetof(SourcerField, value) == 24, "SourcerField.value");
static_assert(sizeof(SourcerDb) == 364, "SourcerDb");
static_assert(offsetof(SourcerDb, isIndex) == 0, "SourcerDb.isIndex");
static_assert(offsetof(SourcerDb, pool) == 4, "SourcerDb.pool");
static_assert(offsetof(SourcerDb, macroTreeInUse) == 8, "SourcerDb.macroTreeInUse");
static_assert(offsetof(SourcerDb, rscTreeInUse) == 12, "SourcerDb.rscTreeInUse");
static_assert(offsetof(SourcerDb, macroTree) == 16, "SourcerDb.macroTree");
static_assert(offsetof(SourcerDb, rscTree) == 52, "SourcerDb.rscTree");
static_assert(offsetof(SourcerDb, fileList) == 88, "SourcerDb.fileList");
static_assert(offsetof(SourcerDb, stmtMacro) == 92, "SourcerDb.stmtMacro");
static_assert(offsetof(SourcerDb, currentRec) == 96, "SourcerDb.currentRec");
static_assert(offsetof(SourcerDb, fieldStack) == 136, "SourcerDb.fieldStack");
static_assert(offsetof(SourcerDb, currentFile) == 140, "SourcerDb.currentFile");
static_assert(offsetof(SourcerDb, stmtFlag) == 144, "SourcerDb.stmtFlag");
static_assert(offsetof(SourcerDb, nesting) == 148, "SourcerDb.nesting");
static_assert(offsetof(SourcerDb, inlineText) == 152, "SourcerDb.inlineText");
static_assert(offsetof(SourcerDb, text) == 352, "SourcerDb.text");
static_assert(offsetof(SourcerDb, textLength) == 356, "SourcerDb.textLength");
static_assert(offsetof(SourcerDb, textCapacity) == 360, "SourcerDb.textCapacity");

/* ---- Compiling ------------------------------------------------------------- */
/* Runs one compile with an argument vector as a command line gives it (the
 * first word, the program name, is not interpreted); its messages are in
 * the message buffer afterwards. 0 success, 1 failure (errors, a usage
 * error, an input that does not open, a fatal error); on both *db receives
 * the new database, which the caller destroys. A negative result (-116, or
 * -509 for a null db) when no database could be made. */
int apxSourcer_compile(SourcerDb **db, int argc, char **argv);

/* ---- Creating and releasing ------------------------------------------------ */
/* An empty database (macros by name with duplicates, resources by key);
 * it becomes the module's current database. 0, -116 or -509. */
int apxSourcer_initDataBase(SourcerDb **db);
/* As above; duplicates 0 orders macros by position without duplicates. */
int apxSourcer_initDataBaseWithDupFlag(SourcerDb **db, int32_t duplicates);
/* An index database (kind 1) over source's records: macros by position
 * when `macros`, resources by line when `resources`. 0, -116 or -509. */
int apxSourcer_createDataBaseIndex(SourcerDb **index, SourcerDb *source, int32_t kind, int32_t macros,
                                   int32_t resources);
/* Releases a database and all it owns, or an index database's own nodes. */
void apxSourcer_destroyDataBase(SourcerDb *db);

/* ---- Files ----------------------------------------------------------------- */
int apxSourcer_addFile(SourcerDb *db, const char *fileName);
const char *apxSourcer_getFileName(SourcerDb *db, int32_t index);
int apxSourcer_getFileAttrs(uint32_t *value, SourcerDb *db, int32_t index);
int apxSourcer_setFileAttrs(SourcerDb *db, int32_t index, uint32_t value);

/* ---- Macros ---------------------------------------------------------------- */
int apxSourcer_addMacro(SourcerMacro **stored, SourcerDb *db, SourcerMacro *macro);
/* The n-th (from 1) macro of that name in the tree's order, or null. */
SourcerMacro *apxSourcer_findMacro(SourcerDb *db, const char *name, int32_t n);
void apxSourcer_deleteMacro(SourcerDb *db, SourcerMacro *macro);
/* Calls function(record, argument) through the host for every macro in
 * order; the first non-zero result stops the walk and is returned. */
int apxSourcer_traverseMacros(SourcerDb *db, ProgramFunctionRef function, void *argument);

/* ---- Resource records ------------------------------------------------------ */
int apxSourcer_initRscRec(SourcerRscRec **current, SourcerDb *db, uint32_t type, uint32_t rscId,
                          const char *alias, uint32_t startLine, const char *macroName, int32_t macroFlagged);
/* With a null vector the field goes to the open level and opens a new one. */
SourcerField *apxSourcer_addHeaderField(SourcerDb *db, SourcerFieldVector *vector);
int apxSourcer_finishHeaderField(SourcerDb *db);
/* `value` points at the value of its type; a string is the text itself,
 * null taking the database's text buffer. */
SourcerField *apxSourcer_addDataField(SourcerDb *db, int32_t unused, uint32_t valueType, const void *value,
                                      const char *macroName, int32_t macroFlagged,
                                      SourcerFieldVector *vector);
int apxSourcer_addRscRecToDb(SourcerRscRec **stored, SourcerDb *db, uint32_t endLine);
int apxSourcer_reAddRscRec(SourcerRscRec **stored, SourcerDb *db, SourcerRscRec *record);
SourcerRscRec *apxSourcer_findRscRec(SourcerDb *db, uint32_t type, uint32_t rscId, const char *alias);
SourcerRscRec *apxSourcer_deleteRscRec(SourcerDb *db, SourcerRscRec *record);
int apxSourcer_traverseRscRecs(SourcerDb *db, ProgramFunctionRef function, void *argument);

/* ---- Strings --------------------------------------------------------------- */
char *apxSourcer_allocString(SourcerDb *db, uint32_t size);
int apxSourcer_deleteString(SourcerDb *db, char *string);

/* ---- Message buffer -------------------------------------------------------- */
int dlmprint_init(void);
/* The text printed since the last reset, or null; owned by the module. */
char *dlmprint_getBufferPtr(void);
int stdout_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int stderr_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
int stdout_vprintf(const char *format, va_list arguments);

APX_END_DECLS

#endif
