/* The portable-resources benchmark's source: the generated items and
 * messages followed by the command-table types and their tables, half of
 * them of the extended entry layout in one class, the rest of the plain
 * layout in classes of at most 250 tables (its sub-table ids have 8 bits).
 * In each class table k's entry e leads to table (k - 1) * entries + e + 2
 * while that exists, so every table is reached from table 1, the class's
 * first resource, and the header holds every entry. */
#include "command_tables_source.h"

#include <cstdio>
#include <fstream>

#include "resource_source.h"

namespace benchportable {

namespace {

constexpr int kPlainTablesPerClass = 250;

const char kDeclarations[] =
    "\ntypedef struct __cmdentry__ {\n    long number;\n    unsigned long subTable : 8;\n"
    "    unsigned long cmdClass : 6;\n    unsigned long unusedBits : 2;\n    unsigned long req : 1;\n"
    "    unsigned long moreBits : 15;\n    char name[];\n} CmdEntry;\n"
    "typedef struct __extcommandentry__ {\n    long number;\n    long subTable;\n"
    "    unsigned long flags;\n    char name[];\n} ExtEntry;\n"
    "typedef ExtEntry ExtTable[];\n"
    "resourceclass ExtTable 'CmdX';\n";

uint32_t typeIdOf(const char *four) {
    return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 |
           uint32_t(uint8_t(four[2])) << 8 | uint32_t(uint8_t(four[3]));
}

// The tables of one class: `count` tables, ids 1 to count.
void appendTables(std::string &s, const char *typeName, const char *className, bool extended, int count,
                  int entries, GeneratedSource &out) {
    char line[160];
    for (int k = 1; k <= count; ++k) {
        s += typeName;
        s += " " + std::to_string(k) + " = {\n";
        for (int e = 0; e < entries; ++e) {
            int child = (k - 1) * entries + e + 2;
            if (child > count) child = 0;
            int cmdClass = k == 1 ? e % 27 + 1 : 0;
            if (extended)
                std::snprintf(line, sizeof line, "  { %d, %d, %d, \"%s%dE%d\" }%s\n", e + 1, child, cmdClass,
                              className, k, e, e + 1 < entries ? "," : "");
            else
                std::snprintf(line, sizeof line, "  { %d, %d, %d, 0, 0, 0, \"%s%dE%d\" }%s\n", e + 1, child,
                              cmdClass, className, k, e, e + 1 < entries ? "," : "");
            s += line;
        }
        s += "};\n";
        out.resources.push_back({typeIdOf(className), k});
        out.commandLines += entries;
    }
}

} // namespace

GeneratedSource writeCommandTableSource(const std::string &directory, int resources, int tables,
                                        int entriesPerTable) {
    GeneratedSource out;
    int items = resources - tables;
    std::string s = benchsource::resourceSource(items);
    // The items' and messages' ids, as the generator numbers them.
    for (int r = 0; r < items; ++r)
        out.resources.push_back(r % 2 == 0 ? ResourceKey{typeIdOf("iTem"), 1000 + r}
                                           : ResourceKey{typeIdOf("mSgs"), 2000 + r});
    s += kDeclarations;
    int extended = tables / 2;
    appendTables(s, "ExtTable", "CmdX", true, extended, entriesPerTable, out);
    int plain = tables - extended;
    for (int c = 0; plain > 0; ++c) {
        int count = plain < kPlainTablesPerClass ? plain : kPlainTablesPerClass;
        char className[5];
        std::snprintf(className, sizeof className, "Cmd%c", 'A' + c);
        // Each plain class is a type of its own, which its statements name.
        std::string typeName = std::string("CmdTable") + className[3];
        s += "typedef CmdEntry " + typeName + "[];\nresourceclass " + typeName + " '" + className + "';\n";
        appendTables(s, typeName.c_str(), className, false, count, entriesPerTable, out);
        plain -= count;
    }
    std::ofstream h(directory + "/rscdefs.h", std::ios::binary);
    h << benchsource::macroHeader();
    std::ofstream m(directory + "/tables.r", std::ios::binary);
    m << s;
    h.close();
    m.close();
    if (h && m) out.mainFile = directory + "/tables.r";
    return out;
}

} // namespace benchportable
