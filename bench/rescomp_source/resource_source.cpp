/* The large resource source: macros for ids, kinds, flags and labels, two
 * struct typedefs with resource classes, and resource definitions cycling
 * through both types with initializers that call the macros. */
#include "resource_source.h"

#include <cstdio>
#include <fstream>

namespace benchsource {

// Builds the compiler's input as two strings and saves them to disk. One string holds the macros,
// the other the types and the definitions that call those macros, so the K_, F, CMD, MSG, LABEL
// and PAIR spellings must agree between them. Both files go into one directory, because the main
// text includes the header by its bare name.
std::string macroHeader() {
    std::string h = "/* Ids, kinds, flags and labels of the generated resources. */\n"
                    "#define RSC_BASE 1000\n"
                    "#define CMD(n) (RSC_BASE + (n))\n"
                    "#define MSG(n) (RSC_BASE * 2 + (n))\n"
                    "#define LABEL(text) text \" item\"\n"
                    "#define PAIR(a, b) a, b\n"
                    "#define MASK(bit) (1 << (bit))\n";
    const char *kinds[] = {"TEXT", "NUMBER", "CHOICE", "TOGGLE", "LIST", "GROUP", "LINE", "ICON"};
    for (int k = 0; k < 8; ++k)
        h += "#define K_" + std::string(kinds[k]) + " " + std::to_string(k + 1) + "\n";
    for (int f = 0; f < 16; ++f) h += "#define F" + std::to_string(f) + " MASK(" + std::to_string(f) + ")\n";
    h += "#ifndef DEFAULT_WIDTH\n#define DEFAULT_WIDTH 80\n#endif\n";
    h += "#if defined(RSC_BASE) && RSC_BASE > 100\n#define HIGH_IDS 1\n#else\n#define HIGH_IDS 0\n#endif\n";
    return h;
}

std::string resourceSource(int resources) {
    std::string s =
        "/* The generated resource source for the compiler's benchmarks. */\n#include \"rscdefs.h\"\n\n"
        "typedef struct {\n    short kind;\n    short width;\n    char label[40];\n"
        "    unsigned long flags;\n} Item;\n"
        "typedef struct {\n    long number;\n    long severity;\n    char text[64];\n} Msg;\n"
        "resourceclass Item 'iTem';\nresourceclass Msg 'mSgs';\n\n";
    // Reserves about 50 bytes per definition up front, so that appending tens of thousands of
    // lines seldom has to move the string.
    s.reserve(static_cast<size_t>(resources) * 50 + s.size());
    const char *kinds[] = {"TEXT", "NUMBER", "CHOICE", "TOGGLE", "LIST", "GROUP", "LINE", "ICON"};
    char line[256];
    for (int r = 0; r < resources; ++r) {
        if (r % 2 == 0) {
            // Even r gives an Item, odd r a Msg. For r = 10 the line is Item CMD(10) = { K_CHOICE,
            // DEFAULT_WIDTH, LABEL("10"), F10 }; and its id expands to 1010.
            std::snprintf(line, sizeof line, "Item CMD(%d) = { K_%s, DEFAULT_WIDTH, LABEL(\"%d\"), F%d };\n",
                          r, kinds[r % 8], r, r % 16);
        } else {
            std::snprintf(line, sizeof line, "Msg MSG(%d) = { PAIR(%d, %d), \"m%d\" };\n", r, r, r % 3, r);
        }
        s += line;
    }
    return s;
}

std::string writeResourceSource(const std::string &directory, int resources) {
    std::string header = directory + "/rscdefs.h";
    std::string main = directory + "/resources.r";
    std::ofstream h(header, std::ios::binary);
    h << macroHeader();
    std::ofstream m(main, std::ios::binary);
    m << resourceSource(resources);
    // Closing flushes what is still buffered, so a failed open, write or flush shows in the stream
    // states tested next.
    h.close();
    m.close();
    return h && m ? main : std::string();
}

} // namespace benchsource
