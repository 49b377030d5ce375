/* Emitting command tables as #define lines, following sub-tables. */
#include "header/cmd_table_emitter.h"

#include <cstdio>
#include <string>

#include "apx_resource.h"
#include "header/cmd_table_format.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {

constexpr int kMaxNestLevel = 5;
// The shift of each level's number, and the width of its field.
constexpr unsigned kLevelShift[kMaxNestLevel] = {24, 16, 8, 4, 0};
constexpr uint32_t kLevelFieldMax[kMaxNestLevel] = {0xFF, 0xFF, 0xFF, 0xF, 0xF};

const char *const kClassNames[] = {
    nullptr,        "PLACEMENT",   "VIEWING",   "FENCE",      "PARAMETERS", "LOCKS",         "USERCOMMAND",
    "MANIPULATION", "SHOW",        "PLOT",      "NEWFILE",    "MEASURE",    "INPUT",         "CELLLIB",
    "FILEDESIGN",   "COMPRESS",    "REFERENCE", "DATABASE",   "DIMENSION",  "LOCATE",        "TUTORIAL",
    "WORKINGSET",   "ELEMENTLIST", "UNDO",      "SUBPROCESS", "VIEWPARAM",  "VIEWIMMEDIATE", "WINDOWMAN"};
constexpr uint32_t kLastNamedClass = sizeof kClassNames / sizeof kClassNames[0] - 1;

// Letters, digits and '_' only (in the C locale's sense, byte by byte).
bool isIdentifierText(const char *text, size_t length) {
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

std::string macroName(const std::string &prefix, const CmdTableEntry &entry) {
    std::string name = prefix;
    name += '_';
    for (size_t i = 0; i < entry.nameLength; i++) {
        char c = entry.name[i];
        name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return name;
}

// The loaded table, released whichever way the emission ends.
struct LoadedTable {
    void *bytes;
    explicit LoadedTable(void *loaded) : bytes(loaded) {}
    ~LoadedTable() { apxResource_free(bytes); }
    LoadedTable(const LoadedTable &) = delete;
    LoadedTable &operator=(const LoadedTable &) = delete;
};

// Writes "#define %-39s 0x%08x  /* %s */ \n" with the macro name, the
// value and the class name, composed here and written in one piece: a
// header holds one such line per command, and the formatted output's
// parsing of the format was most of the header's cost.
void writeDefineLine(FILE *header, const std::string &name, uint32_t value, const char *className) {
    static const char kHexDigits[] = "0123456789abcdef";
    constexpr size_t kNameColumns = 39;
    std::string line = "#define ";
    line += name;
    if (name.size() < kNameColumns) line.append(kNameColumns - name.size(), ' ');
    line += " 0x";
    for (int shift = 28; shift >= 0; shift -= 4) line += kHexDigits[(value >> shift) & 0xFu];
    line += "  /* ";
    line += className;
    line += " */ \n";
    std::fwrite(line.data(), 1, line.size(), header);
}

// Writes the entry's line (unless it is left out) and follows its
// sub-table. Returns the sub-table's result.
int emitEntry(CmdHeaderOutput &output, uint32_t type, const CmdTableEntry &entry, uint32_t parentClass,
              const std::string &prefix, uint32_t value) {
    if (!isIdentifierText(entry.name, entry.nameLength)) {
        messageBufferAppend("%s", "command name is not an identifier - ");
        return 0;
    }
    std::string name = macroName(prefix, entry);
    uint32_t commandClass = entry.commandClass != 0 ? entry.commandClass : parentClass;
    if (output.writeRequiredEntries || !entry.requiresInput) {
        char scratch[16];
        writeDefineLine(output.header, name, value, cmdHeader_className(commandClass, scratch));
    }
    if (entry.subTableId == 0) return 0;
    return cmdHeader_emitTable(output, type, entry.subTableId, commandClass, name);
}

// The entries of a loaded table at nesting.level.
int emitEntries(CmdHeaderOutput &output, CmdNesting &nesting, uint32_t type, CmdTableReader &reader,
                uint32_t parentClass, const std::string &prefix) {
    int level = nesting.level;
    CmdTableEntry entry;
    for (;;) {
        CmdTableStep step = cmdTable_next(reader, entry);
        if (step == CMD_TABLE_END) return 0;
        if (step == CMD_TABLE_DAMAGED) return kCmdTableFailed;
        if (output.entriesLeft == 0) {
            if (!output.limitReported)
                messageBufferAppend("command tables exceed %u entries - ", kMaxEntriesPerHeader);
            output.limitReported = true;
            return kCmdTableFailed;
        }
        output.entriesLeft--;
        uint32_t number = static_cast<uint32_t>(entry.number);
        if (number > kLevelFieldMax[level - 1])
            messageBufferAppend("command number %d does not fit its level - ", entry.number);
        nesting.value |= number << kLevelShift[level - 1];
        int result = emitEntry(output, type, entry, parentClass, prefix, nesting.value);
        if (result != 0) return result;
        // The next entry starts from its parent's number.
        if (level == 1)
            nesting.value = 0;
        else
            nesting.value &= ~((1u << kLevelShift[level - 2]) - 1u);
    }
}

} // namespace

const char *cmdHeader_className(uint32_t commandClass, char *scratch) {
    if (commandClass >= 1 && commandClass <= kLastNamedClass) return kClassNames[commandClass];
    std::snprintf(scratch, 16, "class %d", static_cast<int>(commandClass));
    return scratch;
}

int cmdHeader_emitTable(CmdHeaderOutput &output, uint32_t type, int32_t id, uint32_t parentClass,
                        const std::string &prefix) {
    CmdNesting &nesting = type == kExtCmdTableClass ? output.extended : output.plain;
    uint32_t valueAtStart = nesting.value;
    nesting.level++;
    int result = kCmdTableFailed;
    if (nesting.level > kMaxNestLevel) {
        messageBufferAppend("%s", "sub commands exceeded maximum nest level - ");
    } else {
        LoadedTable table(apxResource_load(output.file, type, id));
        uint32_t size = 0;
        CmdTableReader reader;
        if (table.bytes && apxResource_query(&size, table.bytes, 1) == 0 &&
            cmdTable_begin(reader, table.bytes, size, type == kExtCmdTableClass))
            result = emitEntries(output, nesting, type, reader, parentClass, prefix);
    }
    nesting.level--;
    nesting.value = valueAtStart;
    return result;
}

} // namespace rescomp
