/* A host program in C, built for 32-bit x86 against hostapi/ only, that
 * loads the shipped mkresdlm through the stand-in host and uses a sourcer
 * database in the documented calling order: create, add files, macros and
 * resource records with nested fields, query, walk through the host, index,
 * destroy. Every record is read at the byte offsets of its published
 * layout, not through the structs of apx_sourcer.h, so that a layout change
 * on the module's side cannot hide itself. Exits 0 when every check holds. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "apx_sourcer.h"
#include "fixtures/c_host_shim.h"

/* The published layouts, typed again on purpose (see above). */
enum MacroLayout {
    /* Offsets are in bytes and fit a 32-bit build: seven 4-byte members from 0 to 24 give the size
       of 28, which also sizes the buffer that addOneMacro fills. */
    MACRO_HASH = 0,
    MACRO_NAME = 4,
    MACRO_FILE = 8,
    MACRO_LINE = 12,
    MACRO_VALUE = 16,
    MACRO_USES = 20,
    MACRO_FLAGS = 24,
    MACRO_SIZE = 28
};
/* No size is listed because records are reached here by their own addresses and not stepped
   through as an array. The member at 12 is read as a single byte, the others as 4-byte words or
   pointers. */
enum RecordLayout {
    RECORD_TYPE = 0,
    RECORD_ID = 4,
    RECORD_ALIAS = 8,
    RECORD_KIND = 12,
    RECORD_MACRO = 16,
    RECORD_START = 20,
    RECORD_END = 24,
    RECORD_FIELD_COUNT = 28,
    RECORD_FIELDS = 32
};
/* Fields do lie in arrays, so FIELD_SIZE is the stride that fieldAt multiplies by. The value
   begins at 24 and the next field at 32, which leaves eight bytes for it; no check looks at the
   bytes at 20. */
enum FieldLayout {
    FIELD_KIND = 0,
    FIELD_MACRO = 4,
    FIELD_CHILD_COUNT = 8,
    FIELD_CHILDREN = 12,
    FIELD_FLAGS = 16,
    FIELD_VALUE = 24,
    FIELD_SIZE = 32
};
/* Only the members that main or addResource checks are listed, hence the gaps. The inline text
   starts at 152 and the text pointer sits at 352, which matches the capacity of 200 that main
   expects in a new database. */
enum DatabaseLayout {
    DB_IS_INDEX = 0,
    DB_POOL = 4,
    DB_MACROS_IN_USE = 8,
    DB_RECORDS_IN_USE = 12,
    DB_FILE_LIST = 88,
    DB_CURRENT_RECORD = 96,
    DB_CURRENT_FILE = 140,
    DB_INLINE_TEXT = 152,
    DB_TEXT = 352,
    DB_TEXT_CAPACITY = 360
};

/* Grows by one for each failed CHECK; main turns it into the exit status at the end. */
static int failures = 0;

/* A failure is counted and the program goes on, so code that would dereference a missing result
   needs its own test after the CHECK. The condition is evaluated once, which lets calls with side
   effects stand inside it, and the do/while form makes the macro a single statement. */
#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                    \
            ++failures;                                                                                      \
        }                                                                                                    \
    } while (0)

/* Copying the bytes avoids assumptions about alignment and aliasing that a cast to uint32_t *
   would make. */
static uint32_t word(const void *record, size_t at) {
    uint32_t value;
    memcpy(&value, (const uint8_t *)record + at, 4);
    return value;
}
/* Copies exactly 4 bytes, so it depends on 4-byte pointers; with wider ones the rest of value
   would stay uninitialised. */
static void *pointer(const void *record, size_t at) {
    void *value;
    memcpy(&value, (const uint8_t *)record + at, 4);
    return value;
}
/* A null pointer becomes the text "(null)", so strcmp and snprintf get a real string. The expected
   walk order "1/(null) " in main relies on that wording. */
static const char *text(const void *record, size_t at) {
    const char *value = (const char *)pointer(record, at);
    return value ? value : "(null)";
}
static void setWord(void *record, size_t at, uint32_t value) { memcpy((uint8_t *)record + at, &value, 4); }
static void setPointer(void *record, size_t at, const void *value) {
    memcpy((uint8_t *)record + at, &value, 4);
}
/* Index 1 gives the address 32 bytes in. The index is not compared with the field count, so the
   caller must know that the field exists. */
static const uint8_t *fieldAt(const void *array, uint32_t index) {
    return (const uint8_t *)array + index * FIELD_SIZE;
}

/* The 32-bit FNV-1a hash, computed here apart from the module so that the stored hash can be
   compared with it. Each byte is xored in before the multiplication, which wraps modulo 2^32; the
   cast to uint8_t keeps bytes above 127 from being sign-extended. */
static uint32_t fnv1a(const char *bytes) {
    uint32_t hash = 2166136261u;
    for (; *bytes; ++bytes) hash = (hash ^ (uint8_t)*bytes) * 16777619u;
    return hash;
}

/* The exports, looked up by name. */
static __typeof__(&apxSourcer_initDataBase) initDataBase;
/* The types come from the header's declarations through __typeof__, which does not evaluate its
   operand, so nothing has to be linked against the module. The pointers stay null until
   bindExports fills them. */
static __typeof__(&apxSourcer_createDataBaseIndex) createDataBaseIndex;
static __typeof__(&apxSourcer_destroyDataBase) destroyDataBase;
static __typeof__(&apxSourcer_addFile) addFile;
static __typeof__(&apxSourcer_getFileName) getFileName;
static __typeof__(&apxSourcer_addMacro) addMacro;
static __typeof__(&apxSourcer_findMacro) findMacro;
static __typeof__(&apxSourcer_traverseMacros) traverseMacros;
static __typeof__(&apxSourcer_initRscRec) initRscRec;
static __typeof__(&apxSourcer_addHeaderField) addHeaderField;
static __typeof__(&apxSourcer_finishHeaderField) finishHeaderField;
static __typeof__(&apxSourcer_addDataField) addDataField;
static __typeof__(&apxSourcer_addRscRecToDb) addRscRecToDb;
static __typeof__(&apxSourcer_findRscRec) findRscRec;
static __typeof__(&apxSourcer_traverseRscRecs) traverseRscRecs;
static __typeof__(&dlmprint_init) printInit;
static __typeof__(&dlmprint_getBufferPtr) printBuffer;
static __typeof__(&stdout_printf) printOut;

/* Returns 0 when all names were found and 1 at the first missing one, leaving the later slots
   null; main must not call through them in that case. */
static int bindExports(void) {
    struct {
        const char *name;
        /* Storing a function address through void ** needs function and data pointers of the same
           size and form, as on 32-bit x86. */
        void **slot;
    } table[] = {
        {"apxSourcer_initDataBase", (void **)&initDataBase},
        {"apxSourcer_createDataBaseIndex", (void **)&createDataBaseIndex},
        {"apxSourcer_destroyDataBase", (void **)&destroyDataBase},
        {"apxSourcer_addFile", (void **)&addFile},
        {"apxSourcer_getFileName", (void **)&getFileName},
        {"apxSourcer_addMacro", (void **)&addMacro},
        {"apxSourcer_findMacro", (void **)&findMacro},
        {"apxSourcer_traverseMacros", (void **)&traverseMacros},
        {"apxSourcer_initRscRec", (void **)&initRscRec},
        {"apxSourcer_addHeaderField", (void **)&addHeaderField},
        {"apxSourcer_finishHeaderField", (void **)&finishHeaderField},
        {"apxSourcer_addDataField", (void **)&addDataField},
        {"apxSourcer_addRscRecToDb", (void **)&addRscRecToDb},
        {"apxSourcer_findRscRec", (void **)&findRscRec},
        {"apxSourcer_traverseRscRecs", (void **)&traverseRscRecs},
        {"dlmprint_init", (void **)&printInit},
        {"dlmprint_getBufferPtr", (void **)&printBuffer},
        {"stdout_printf", (void **)&printOut},
    };
    /* The bound follows the table, so a new export needs its pointer above and one more row here. */
    for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i) {
        *table[i].slot = cHost_symbol(table[i].name);
        if (!*table[i].slot) {
            fprintf(stderr, "export %s missing\n", table[i].name);
            return 1;
        }
    }
    return 0;
}

/* Walk functions: the record's address, then the caller's argument. */
struct Seen {
    int calls;
    /* Must start zeroed, because the walk functions append with strlen and strncat; text that no
       longer fits is cut off. */
    char order[128];
};
/* Appends name@file:line and a space, such as "WIDTH@0:9 ", so that one string comparison checks
   both the set of macros and their order. The result 0 lets the walk continue. */
static int noteMacro(void *record, void *argument) {
    struct Seen *seen = (struct Seen *)argument;
    char entry[32];
    snprintf(entry, sizeof entry, "%s@%u:%u ", text(record, MACRO_NAME), word(record, MACRO_FILE),
             word(record, MACRO_LINE));
    /* The limit of strncat excludes the terminator it adds, hence the last - 1. */
    strncat(seen->order, entry, sizeof seen->order - strlen(seen->order) - 1);
    ++seen->calls;
    return 0;
}
/* Appends id/alias and a space; a record without an alias shows as "1/(null) ". */
static int noteRecord(void *record, void *argument) {
    struct Seen *seen = (struct Seen *)argument;
    char entry[32];
    snprintf(entry, sizeof entry, "%u/%s ", word(record, RECORD_ID), text(record, RECORD_ALIAS));
    strncat(seen->order, entry, sizeof seen->order - strlen(seen->order) - 1);
    ++seen->calls;
    return 0;
}
/* Counts up before comparing, so the third call is the one that returns 5. It needs a Seen whose
   count starts at 0 and leaves the order text alone. */
static int fiveAtThird(void *record, void *argument) {
    (void)record;
    return ++((struct Seen *)argument)->calls == 3 ? 5 : 0;
}

static void addOneMacro(SourcerDb *db, const char *name, uint32_t file, uint32_t line, const char *value) {
    /* Zeroed so that the hash and the use count found after the call must have been written by
       addMacro: the caller passes 0 uses and the check below expects 1. */
    uint8_t macro[MACRO_SIZE] = {0};
    void *stored = NULL;
    setPointer(macro, MACRO_NAME, name);
    setWord(macro, MACRO_FILE, file);
    setWord(macro, MACRO_LINE, line);
    setPointer(macro, MACRO_VALUE, value);
    CHECK(addMacro((SourcerMacro **)&stored, db, (SourcerMacro *)macro) == 0);
    CHECK(stored != NULL);
    /* CHECK does not stop the program, and the checks below read through this pointer. */
    if (!stored) return;
    CHECK(word(stored, MACRO_HASH) == fnv1a(name));
    CHECK(strcmp(text(stored, MACRO_NAME), name) == 0);
    CHECK(pointer(stored, MACRO_NAME) != name); /* a copy in the pool */
    CHECK(word(stored, MACRO_USES) == 1);
    CHECK(word(stored, MACRO_FLAGS) == 0);
    CHECK(memcmp(stored, macro, MACRO_SIZE) == 0); /* the caller's record holds the same */
}

/* A record {WIDTH-valued long, "OK"} then a short, the first level nested. */
static void *addResource(SourcerDb *db, uint32_t id, const char *alias, uint32_t start) {
    /* The order of calls shapes the record. Fields added between addHeaderField and
       finishHeaderField become children of the header, the one added afterwards lands beside it at
       the top level, and addRscRecToDb then gives the address of the stored record. The result
       stays null if that address was not set. */
    void *current = NULL, *stored = NULL;
    int32_t width = 640;
    int16_t small = -3;
    CHECK(initRscRec((SourcerRscRec **)&current, db, 0x444C4F47, id, alias, start, "WIDTH", 0) == 0);
    /* The record under construction lies inside the database itself, at offset 96, so one record
       is completed before the next is begun. */
    CHECK(current == (uint8_t *)db + DB_CURRENT_RECORD);
    CHECK(addHeaderField(db, NULL) != NULL);
    /* Numbers are passed by address, while the string in the next call is passed directly. The
       macro name is kept as given: 640 goes in under HEIGHT although that macro is defined as 480. */
    CHECK(addDataField(db, 0, 3, &width, "HEIGHT", 0, NULL) != NULL);
    CHECK(addDataField(db, 0, 1, "OK", NULL, 0, NULL) != NULL);
    CHECK(finishHeaderField(db) == 0);
    CHECK(addDataField(db, 0, 2, &small, NULL, 0, NULL) != NULL);
    CHECK(addRscRecToDb((SourcerRscRec **)&stored, db, start + 4) == 0);
    return stored;
}

/* Expects exactly what addResource builds, apart from the alias, which the walks in main cover.
   The record must not be null. */
static void checkResource(const void *record, uint32_t id, uint32_t start) {
    CHECK(word(record, RECORD_TYPE) == 0x444C4F47);
    CHECK(word(record, RECORD_ID) == id);
    /* Just the byte at this offset is compared; the other three bytes of the word are left out. */
    CHECK(((const uint8_t *)record)[RECORD_KIND] == 1);
    CHECK(strcmp(text(record, RECORD_MACRO), "WIDTH") == 0);
    CHECK(word(record, RECORD_START) == start);
    CHECK(word(record, RECORD_END) == start + 4);
    /* Two at the top level: the header and the short. The long and the string count as the
       header's children. */
    CHECK(word(record, RECORD_FIELD_COUNT) == 2);
    const uint8_t *fields = (const uint8_t *)pointer(record, RECORD_FIELDS);
    if (!fields) return;
    const uint8_t *header = fieldAt(fields, 0);
    CHECK(header[FIELD_KIND] == 0);
    CHECK(word(header, FIELD_FLAGS) == 0);
    CHECK(word(header, FIELD_CHILD_COUNT) == 2);
    const uint8_t *children = (const uint8_t *)pointer(header, FIELD_CHILDREN);
    if (children) {
        CHECK(fieldAt(children, 0)[FIELD_KIND] == 1);
        CHECK(strcmp(text(fieldAt(children, 0), FIELD_MACRO), "HEIGHT") == 0);
        /* The type code passed to addDataField shows up shifted left by four bits: 3 for the long
           gives 48, 1 for the string gives 16, and 2 for the short gives 32. */
        CHECK(word(fieldAt(children, 0), FIELD_FLAGS) == 3u << 4);
        CHECK(word(fieldAt(children, 0), FIELD_VALUE) == 640);
        CHECK(word(fieldAt(children, 1), FIELD_FLAGS) == 1u << 4);
        /* For the string the value member holds a pointer to the characters, where the long above
           is stored in place. */
        CHECK(strcmp(text(fieldAt(children, 1), FIELD_VALUE), "OK") == 0);
    }
    const uint8_t *last = fieldAt(fields, 1);
    CHECK(word(last, FIELD_FLAGS) == 2u << 4);
    /* As a 16-bit number -3 is 0xFFFD. The mask leaves the upper half of the word out of the
       check. */
    CHECK((word(last, FIELD_VALUE) & 0xFFFF) == 0xFFFD);
    CHECK(word(last, FIELD_CHILD_COUNT) == 0);
}

/* The numbered steps build on each other: the lookups need the macros and records added before
   them, and the index is made from the filled database. */
int main(void) {
    /* Names are looked up only after the module has loaded, because || stops at the first failure. */
    if (cHost_loadModule(MKRESDLM_PATH) != 0 || bindExports() != 0) {
        fprintf(stderr, "cannot load %s\n", MKRESDLM_PATH);
        return 1;
    }
    CHECK(printBuffer() == NULL);
    /* Taken after loading, so blocks that the module got while loading are part of the baseline
       and not taken for leaks later. */
    size_t baseline = cHost_liveBlocks();

    /* 1. The database. */
    SourcerDb *db = NULL;
    CHECK(initDataBase(&db) == 0);
    if (!db) return 1;
    CHECK(word(db, DB_IS_INDEX) == 0);
    CHECK(pointer(db, DB_POOL) != NULL);
    /* A new database counts one macro and one record as in use before anything is added. */
    CHECK(word(db, DB_MACROS_IN_USE) == 1 && word(db, DB_RECORDS_IN_USE) == 1);
    CHECK(pointer(db, DB_FILE_LIST) != NULL);
    CHECK(pointer(db, DB_TEXT) == (uint8_t *)db + DB_INLINE_TEXT);
    CHECK(word(db, DB_TEXT_CAPACITY) == 200);

    /* 2. Files. */
    CHECK(addFile(db, "main.r") == 0);
    CHECK(addFile(db, "defs.h") == 0);
    /* Files are numbered from 0 in the order they are added, so defs.h is 1 and, as the latest,
       also the current file. */
    CHECK(word(db, DB_CURRENT_FILE) == 1);
    CHECK(strcmp(getFileName(db, 1), "defs.h") == 0);

    /* 3. Macros: two definitions of WIDTH. */
    addOneMacro(db, "WIDTH", 1, 3, "640");
    addOneMacro(db, "HEIGHT", 1, 4, "480");
    addOneMacro(db, "WIDTH", 0, 9, "800");
    /* The last argument picks among definitions of the same name, counted from 1 with the newest
       first: 1 gives 800, 2 gives 640, and 3 finds nothing. */
    SourcerMacro *found = findMacro(db, "WIDTH", 1);
    CHECK(found && strcmp(text(found, MACRO_VALUE), "800") == 0);
    found = findMacro(db, "WIDTH", 2);
    CHECK(found && strcmp(text(found, MACRO_VALUE), "640") == 0);
    CHECK(findMacro(db, "WIDTH", 3) == NULL);

    /* 4. Resource records. */
    void *first = addResource(db, 1, NULL, 10);
    void *second = addResource(db, 2, "second", 5);
    if (first) checkResource(first, 1, 10);
    if (second) checkResource(second, 2, 5);
    CHECK(findRscRec(db, 0x444C4F47, 1, "") == first);
    CHECK(findRscRec(db, 0x444C4F47, 2, "second") == second);

    /* 5. Walks through the host. */
    struct Seen seen = {0, ""};
    /* The traversal exports take the reference returned here, not the C function itself. */
    ProgramFunctionRef walkMacros = cHost_registerWalk(noteMacro);
    ProgramFunctionRef walkRecords = cHost_registerWalk(noteRecord);
    ProgramFunctionRef stopAtThird = cHost_registerWalk(fiveAtThird);
    CHECK(traverseMacros(db, walkMacros, &seen) == 0);
    CHECK(seen.calls == 3);
    /* Cleared between walks because the walk functions add to the count and the text they find. */
    memset(&seen, 0, sizeof seen);
    /* A nonzero result of the walk function comes back as the result of the traversal. */
    CHECK(traverseMacros(db, stopAtThird, &seen) == 5);
    CHECK(seen.calls == 3);
    memset(&seen, 0, sizeof seen);
    CHECK(traverseRscRecs(db, walkRecords, &seen) == 0);
    /* Without an index the records come in the order they were added. */
    CHECK(strcmp(seen.order, "1/(null) 2/second ") == 0);

    /* 6. An index database: macros by position, records by line. */
    SourcerDb *index = NULL;
    CHECK(createDataBaseIndex(&index, db, 1, 1, 1) == 0);
    if (index) {
        CHECK(word(index, DB_IS_INDEX) == 1);
        /* The index has no pool of its own and shares the file list of db, so db has to outlive
           it. */
        CHECK(pointer(index, DB_POOL) == NULL);
        CHECK(pointer(index, DB_FILE_LIST) == pointer(db, DB_FILE_LIST));
        memset(&seen, 0, sizeof seen);
        CHECK(traverseMacros(index, walkMacros, &seen) == 0);
        CHECK(strcmp(seen.order, "WIDTH@0:9 WIDTH@1:3 HEIGHT@1:4 ") == 0);
        memset(&seen, 0, sizeof seen);
        CHECK(traverseRscRecs(index, walkRecords, &seen) == 0);
        CHECK(strcmp(seen.order, "2/second 1/(null) ") == 0);
        destroyDataBase(index);
    }

    /* 7. Release, and the message buffer. */
    destroyDataBase(db);
    /* Checked before anything is printed, since the message buffer would hold host memory until
       printInit releases it. */
    CHECK(cHost_liveBlocks() == baseline);
    /* The result is 0 on success, not the number of characters as with printf. */
    CHECK(printOut("%s(%d): %s\n", "main.r", 7, "done") == 0);
    CHECK(printBuffer() && strcmp(printBuffer(), "main.r(7): done\n") == 0);
    CHECK(printInit() == 0);
    CHECK(printBuffer() == NULL);
    CHECK(cHost_liveBlocks() == baseline);

    if (failures) fprintf(stderr, "%d checks failed\n", failures);
    /* The status is 1 however many checks failed; a raw count could wrap to 0 on systems that keep
       only eight bits of it. */
    return failures ? 1 : 0;
}
