/* One resource source for the portable-resources tests: every scalar kind,
 * bit-field groups of 16 and 32 bits, structs nested two deep, fixed,
 * two-dimensional and open arrays, strings, top-level scalar and array
 * types, and command tables of both entry layouts with sub-tables.
 * The test may put pragmas at the top and at the marked line. */

typedef struct {
    char tag;
    double weight;
} Pair;

typedef struct {
    short s;
    Pair p;
    long l[2];
    unsigned char u;
} Middle;

typedef struct {
    char c;
    unsigned char uc;
    short s;
    unsigned short us;
    long l;
    unsigned long ul;
    double d;
    unsigned short b1 : 3;
    unsigned short b2 : 5;
    unsigned short b3 : 8;
    char after;
    unsigned long w1 : 20;
    unsigned long w2 : 7;
    unsigned long w3 : 5;
    Middle m;
    char name[9];
    short grid[2][3];
    Pair pairs[2];
    double last;
    char text[];
} Everything;
resourceclass Everything 'eVry';

Everything 1 = { 0x41, 0xF0, -12345, 0xFEDC, -123456789, 0xDEADBEEF, 1234.0625,
                 5, 17, 0xA5, 0x7E, 0x12345, 0x55, 0x1F,
                 { 0x2345, { 0x61, -2.25 }, { 7, -8 }, 0xEE },
                 "eightch", { { 1, 2, 3 }, { -4, 5, -6 } }, { { 1, 0.1 }, { 2, 3e10 } },
                 1e-30, "open text" };
Everything 2 = { -1, 0, 0x7FFF, 0, 0x7FFFFFFF, 0, 0.0,
                 7, 31, 0xFF, 0, 0xFFFFF, 0x7F, 0,
                 { -2, { 0, 1.0 }, { 0x10203040, 0x50607080 }, 0 },
                 "", { { 0, 0, 0 }, { 0, 0, 0 } }, { { 0, -1.5 }, { 3, 65536.5 } },
                 -7.75, "" };
Everything 3 = { 0x7F, 0x80, 0x0102, 0x8001, 0x01020304, 0x80000001, -0.001,
                 0, 0, 0, 0x33, 0, 0, 0x10,
                 { 0x0A0B, { 0x7F, 2.5e-5 }, { -1, 1 }, 0x80 },
                 "ninechars", { { 0x100, 0x200, 0x300 }, { 0x400, 0x500, 0x600 } },
                 { { 9, 8.0 }, { 10, -0.5 } },
                 123456789.125, "a longer text, thirty-six characters" };

typedef struct {
    short count;
    Pair items[];
} PairList;
resourceclass PairList 'pLst';

PairList 1 = { 3, { { 1, 1.25 }, { 2, -2.5 }, { 3, 1e10 } } };
PairList 2 = { 0, { } };

typedef double Weight;
resourceclass Weight 'wGht';
Weight 1 = 6.125;
Weight 2 = -1e-10;

typedef short Small;
resourceclass Small 'sMal';
Small 1 = -2;

typedef unsigned long Word;
resourceclass Word 'wOrd';
Word 1 = 0xC0FFEE11;

typedef long Numbers[];
resourceclass Numbers 'nUms';
Numbers 1 = { 1, -2, 0x33333333 };
Numbers 2 = { };

typedef char Text[];
resourceclass Text 'tExt';
Text 1 = "a text resource";

typedef short Triple[3];
resourceclass Triple 'tRip';
Triple 1 = { 0x1234, -0x1234, 9 };

typedef Middle Middles[2];
resourceclass Middles 'mIds';
Middles 1 = { { 1, { 2, 3.5 }, { 4, 5 }, 6 }, { -1, { -2, -3.5 }, { -4, -5 }, 0xF6 } };

/* properties may change here */

typedef struct __cmdentry__ {
    long number;
    unsigned long subTable : 8;
    unsigned long cmdClass : 6;
    unsigned long unusedBits : 2;
    unsigned long req : 1;
    unsigned long moreBits : 15;
    char name[];
} CmdEntry;
typedef CmdEntry CmdTable[];
resourceclass CmdTable 'CmdT';

CmdTable 1 = { { 1, 2, 1, 0, 0, 0, "place" },
               { 3, 3, 2, 0, 0, 0, "view" },
               { 200, 0, 27, 0, 0, 0, "big" },
               { 4, 0, 0, 0, 1, 0, "required" },
               { 5, 0, 28, 0, 0, 0, "odd" } };
CmdTable 2 = { { 1, 0, 0, 0, 0, 0, "line" }, { 2, 4, 0, 0, 0, 0, "circle" } };
CmdTable 3 = { { 1, 0, 0, 0, 0, 0, "zoom" }, { 2, 0, 9, 0, 0, 0, "pan" } };
CmdTable 4 = { { 5, 0, 0, 0, 0, 0, "center" } };

typedef struct __extcommandentry__ {
    long number;
    long subTable;
    unsigned long flags;
    char name[];
} ExtEntry;
typedef ExtEntry ExtTable[];
resourceclass ExtTable 0x436D6458;

ExtTable 1 = { { 6, 10, 3, "extended" }, { 7, 0, 0x104, "needed" } };
ExtTable 10 = { { 1, 0, 0, "inner" } };
