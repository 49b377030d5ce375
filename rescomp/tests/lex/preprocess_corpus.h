// The preprocessing corpus of the common subset that our preprocessor and
// gcc -E -P -undef -nostdinc agree on (directives at column 0, object and
// function macros, nested calls without self-reference, defined(X), #if
// arithmetic within 32 bits, each file included once).
#ifndef RESCOMP_TESTS_LEX_PREPROCESS_CORPUS_H
#define RESCOMP_TESTS_LEX_PREPROCESS_CORPUS_H

#include <vector>

namespace lextest {

// One file of an entry, written byte for byte into the test's directory before either preprocessor
// runs.
struct CorpusFile {
    // Must match the name in the #include line of the file that includes it, since the directory
    // is the include path of both preprocessors.
    const char *name;
    const char *text;
};

// The main file is the first of each corpus entry.
struct CorpusEntry {
    // Shown when a comparison fails, to tell which entry it was.
    const char *title;
    // The order matters only for the first file; the others are reached through its includes.
    std::vector<CorpusFile> files;
};

// New entries must keep to the common subset. Some texts depend on order. WRAP(WRAP2(1)) stands
// before the definition of WRAP2 and keeps that name, while WRAP(WRAP2(2)) after it gives { [2] }.
// USE gives later_value and then other_value, because LATE is looked up at each use; the #undef
// between them avoids a redefinition warning. The long condition holds because 16 * 3 - 7 / 2 % 5
// is 48 - 3 = 45, and 0x10 + 010 is 16 + 8 = 24.
inline const CorpusEntry kCorpus[] = {
    {"object and function macros",
     {{"main.r", "#define ONE 1\n#define TWO (ONE + ONE)\n#define ADD(a, b) ((a) + (b))\n"
                 "#define MUL(a, b) ((a) * (b))\n#define EMPTY\n#define CALL() called\n"
                 "int x = ADD(ONE, TWO) EMPTY;\nint y = MUL(ADD(1, 2), TWO);\nCALL() CALL ()\n"
                 "ADD((1, 2), [3]) MUL(\n  4,\n  5)\nchar *s = \"ADD(1,2)\" \"x\";\nchar c = 'a';\n"}}},
    {"conditionals and defined",
     {{"main.r",
       "#define FEATURE 1\n#define LEVEL 3\n#if defined(FEATURE) && LEVEL > 2\nlevel_high\n"
       "#elif LEVEL == 2\nlevel_two\n#else\nlevel_low\n#endif\n#ifdef MISSING\nmissing\n#else\npresent\n"
       "#endif\n#ifndef MISSING\nnot_missing\n#endif\n#if 0\n#if 1\nskipped\n#endif\n#else\ntaken\n#endif\n"
       "#if (1 << 4) * 3 - 7 / 2 % 5 == 45 && ~0 == -1 && (5 > 3 ? 1 : 0)\narith_ok\n#endif\n"
       "#if 0x10 + 010 == 24 && 'A' == 65 && !defined(NONE) && -1 < 0\nliterals_ok\n#endif\n"
       "#undef FEATURE\n#ifdef FEATURE\nstill\n#else\ngone\n#endif\n"}}},
    {"includes and nesting",
     {{"main.r", "#include \"defs.h\"\n#include \"types.h\"\nresource_t r = { KIND_A, SIZE_OF(4), NAME };\n"},
      {"defs.h", "#define KIND_A 17\n#define SIZE_OF(n) (n * 4)\n#define NAME \"first\" \"second\"\n"},
      {"types.h", "typedef struct { long kind; long size; char *name; } resource_t;\n#define WRAP(x) { x }\n"
                  "WRAP(WRAP2(1))\n#define WRAP2(y) [y]\nWRAP(WRAP2(2))\n"}}},
    {"operators and numbers",
     {{"main.r", "a += 1; b -= 2; c *= 3; d /= 4; e %= 5; f &= 6; g |= 7; h ^= 8; i <<= 9; j >>= 10;\n"
                 "k = l == m != n <= o >= p && q || r ? s : t;\nu = v->w.x[1]++ - --y;\n"
                 "z = 0x1F + 017 + 10L + 10U + 10UL + 1.5 + .5 + 1e3 + 2.5e-3;\n"
                 "/* a comment */ // another\nwords after comments\n"}}},
    {"macro bodies and arguments",
     {{"main.r", "#define STR \"text with NAME inside\"\n#define NAME name\n#define PICK(a, b, c) b\n"
                 "#define OUTER(x) INNER(x, x)\n#define INNER(p, q) p + q\nSTR NAME PICK(1, NAME, 3)\n"
                 "OUTER(7) OUTER(NAME)\n#define LATE later_value\n#define USE LATE\nUSE\n#undef LATE\n"
                 "#define LATE other_value\nUSE\n#define CONT 1 + \\\n 2\nCONT\n"}}},
};

} // namespace lextest

#endif
