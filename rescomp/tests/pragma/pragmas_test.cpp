// The pragma dispatcher and the pragma table inside the front end: word
// matching across the three tables, the warning controls with their push
// stacks, Version, Ident, alias, suppressREQCmds, removeBlt,
// pointerToNative, translate, and the state a new compile starts from.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/compile_output.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "data/data_props.h"
#include "driver/front_end_text.h"
#include "lex/symbol_table.h"
#include "lex/token_codes.h"
#include "lex/token_stream.h"
#include "parse/declarations.h"
#include "parse/expr_semantics.h"
#include "parse/parse_lifecycle.h"
#include "pragma/pragmas.h"
#include "rsc_writer.h"
#include "stmt/value_writer.h"
#include "support/dump_stream.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

struct Ran {
    int status;
    std::string messages;
};

// Runs the text's lines through the front end with the parser set up
// (type statements are parsed, so pragmas may name typedefs), then `after`.
Ran runPragmas(
    const std::string &text, const std::function<void()> &after = [] {},
    const std::function<void()> &before = [] {}) {
    int status = frontEndText_run(text, {}, [&] {
        parse_init();
        before();
        lex_advance();
        while (lex_currentCode() != TOK_EOF) {
            diag_resetStatementSeverity();
            if (lex_currentCode() == TOK_TYPEDEF)
                decl_typeStatement();
            else
                lex_advance();
        }
        after();
    });
    // The buffer may give null, which becomes an empty string; other text is copied into the
    // result, so the next run cannot change it.
    const char *printed = messageBufferText();
    return {status, printed ? printed : ""};
}

std::string warning(int line, const std::string &text) {
    return "text.r(" + std::to_string(line) + ") : warning: " + text + "\n";
}
std::string error(int line, const std::string &text) {
    return "text.r(" + std::to_string(line) + "): " + text + "\n";
}

TEST(PragmaDispatch, WordsAcrossTheThreeTables) {
    struct Case {
        const char *text;
        std::string messages;
        int32_t format; // the format number after the text
    } cases[] = {
        {"#pragma\n", "", 10},
        {"#pragma   \t\n", "", 10},
        {"#pragma nosuch\n", warning(1, "pragma not recognized."), 10},
        {"\n\n#pragma apxWarningsOnAndMore\n", warning(3, "pragma not recognized."), 10},
        {"#pragma noAnsiDecl\n#pragma krvOnlyOff\n#pragma options x y\n", "", 10},
        {"#pragma littleEndian\n", "", 10},
        {"#pragma pc\n", "", 1},
        {"#pragma macData\n", "", 3},
        {"#pragma pcx\n", warning(1, "pragma not recognized."), 10},
        {"#pragma 4x\n#pragma clipperEv\n", "", 20},
    };
    for (const Case &c : cases) {
        // No case expects 0, so a callback that did not run would fail the comparison.
        int32_t format = 0;
        Ran ran = runPragmas(c.text, [&] { format = dataFormat_currentFormat(); });
        EXPECT_EQ(ran.messages, c.messages) << c.text;
        EXPECT_EQ(format, c.format) << c.text;
        EXPECT_EQ(ran.status, 0) << c.text;
    }
}

// The settings are matched without regard to case and may follow a separate '='. In the "push
// error" then "push pop" case the level ends at 1: the pop takes back the 1 saved by the first
// push, whereas saving the 2 first would have ended at 2.
TEST(PragmaWarningControls, LevelsPushesAndPops) {
    const std::string badSetting = "Expected \"pop\", \"ignore\", \"warn\", or \"error\"";
    std::string elevenPushes;
    for (int i = 0; i < 11; ++i) elevenPushes += "#pragma incompatiblePointers push ignore\n";
    struct Case {
        std::string text;
        // 0 is ignore, 1 is warn and 2 is error; a compile starts at 1 for this row.
        int level; // incompatiblePointers afterwards
        std::string messages;
    } cases[] = {
        {"", 1, ""},
        {"#pragma incompatiblePointers push error\n", 2, ""},
        {"#pragma incompatiblePointers push error\n#pragma incompatiblePointers pop\n", 1, ""},
        {"#pragma incompatiblePointers = warn\n", 1, ""},
        {"#pragma incompatiblePointers ignore\n#pragma incompatiblePointers =WARN\n", 1, ""},
        // The word runs to the first blank: glued to '=' it names no row.
        {"#pragma incompatiblePointers ignore\n#pragma incompatiblePointers=warn\n", 0,
         warning(2, "pragma not recognized.")},
        {"#pragma incompatiblePointers IGNORE\n", 0, ""},
        {"#pragma incompatiblePointers\tpush\tignore\n", 0, ""},
        {"#pragma incompatiblePointers pop\n", 1, warning(1, "cannot pop, nothing is pushed")},
        {"#pragma incompatiblePointers loud\n", 1, warning(1, badSetting)},
        {"#pragma incompatiblePointers\n", 1, warning(1, badSetting)},
        // Another first word than push is itself the setting.
        {"#pragma incompatiblePointers error ignore\n", 2, warning(1, "Expected \"push\".")},
        {"#pragma incompatiblePointers shove error\n", 1,
         warning(1, "Expected \"push\".") + warning(1, badSetting)},
        {"#pragma incompatiblePointers push\n", 1, warning(1, badSetting)},
        {"#pragma incompatiblePointers push error\n#pragma incompatiblePointers push pop\n", 1, ""},
        {elevenPushes, 0, warning(11, "Cannot push, too many pushed already")},
        // The word incompatiblePointer abbreviates the first row, ...Parameters.
        {"#pragma incompatiblePointer error\n", 1, ""},
    };
    for (const Case &c : cases) {
        int level = -1, semanticLevel = -1;
        Ran ran = runPragmas(c.text, [&] {
            level = pragma_warningLevel(WARN_INCOMPATIBLE_POINTERS);
            semanticLevel = expr_incompatiblePointersLevel();
        });
        EXPECT_EQ(level, c.level) << c.text;
        EXPECT_EQ(semanticLevel, c.level) << c.text;
        EXPECT_EQ(ran.messages, c.messages) << c.text;
    }
}

// Sets one row to error per compile and reads all the levels, so a word wired to a neighbour's
// level shows up twice: its own level stays at the default and the neighbour's becomes 2.
TEST(PragmaWarningControls, EachRowHasItsOwnLevelAndDefault) {
    struct Case {
        const char *word;
        PragmaWarningControl control;
        int defaultLevel;
    } cases[] = {
        {"incompatiblePointerParameters", WARN_INCOMPATIBLE_POINTER_PARAMETERS, 1},
        {"incompatiblePointers", WARN_INCOMPATIBLE_POINTERS, 1},
        {"incompatibleReturn", WARN_INCOMPATIBLE_RETURN, 1},
        {"undeclaredFunction", WARN_UNDECLARED_FUNCTION, 0},
        {"noAnsiDeclaration", WARN_NO_ANSI_DECLARATION, 0},
        {"noReturnStatement", WARN_NO_RETURN_STATEMENT, 1},
    };
    for (const Case &c : cases) {
        std::vector<int> levels;
        runPragmas(std::string("#pragma ") + c.word + " error\n", [&] {
            for (int control = 0; control < WARN_CONTROL_COUNT; ++control)
                levels.push_back(pragma_warningLevel(static_cast<PragmaWarningControl>(control)));
        });
        // The loop below indexes by control value, so a wrong length has to end the test here.
        ASSERT_EQ(levels.size(), static_cast<size_t>(WARN_CONTROL_COUNT));
        for (const Case &other : cases)
            EXPECT_EQ(levels[other.control], other.control == c.control ? 2 : other.defaultLevel) << c.word;
    }
}

// Version reads hexadecimal with or without 0x and stores it in a signed 32-bit field, so FFFFFFFF
// comes back as -1. Ident keeps its quotes as part of the text and cuts long text: of 80
// characters, 65 remain. A missing value is an error with status 1 for both, not a warning.
TEST(PragmaHeaderTexts, VersionAndIdent) {
    const std::string longText(80, 'x');
    struct Case {
        std::string text;
        int32_t version;
        std::string ident;
        std::string messages;
        int status;
    } cases[] = {
        {"#pragma Version 1a\n", 0x1a, "", "", 0},
        {"#pragma Version   FFFFFFFF\n", -1, "", "", 0},
        {"#pragma Version 0x20\n", 0x20, "", "", 0},
        {"#pragma Version\n", 0, "", error(1, "Hexadecinmal Version expected."), 1},
        {"#pragma Version zz\n", 0, "", error(1, "Hexadecinmal Version expected."), 1},
        {"#pragma Ident \"My file\"\n", 0, "\"My file\"", "", 0},
        {"#pragma Ident plain words\n", 0, "plain words", "", 0},
        {"#pragma Ident " + longText + "\n", 0, std::string(65, 'x'), "", 0},
        {"\n#pragma Ident\n", 0, "", error(2, "Ident string for resource file expected."), 1},
    };
    for (const Case &c : cases) {
        int32_t version = 0;
        std::string ident;
        // The settings are copied out in the callback, before the front end returns, and compared
        // afterwards.
        Ran ran = runPragmas(c.text, [&] {
            version = compileSettings.headerVersion;
            ident = compileSettings.identText;
        });
        EXPECT_EQ(version, c.version) << c.text;
        EXPECT_EQ(ident, c.ident) << c.text;
        EXPECT_EQ(ran.messages, c.messages) << c.text;
        EXPECT_EQ(ran.status, c.status) << c.text;
    }
}

// The alias runs from the opening quote to the last quote on the line, so "a"b" c gives a"b;
// without a closing quote it runs to the end of the line. A second alias replaces the first. Text
// that does not start with a quote leaves the alias empty and gives two warnings.
TEST(PragmaAlias, PendingTextAndItsFaults) {
    const std::string unparsed =
        warning(1, "alias name could not be parsed.") + warning(1, "#pragma directive ignored.");
    struct Case {
        const char *text;
        const char *alias;
        std::string messages;
    } cases[] = {
        {"#pragma alias \"first\"\n", "first", ""},
        {"#pragma alias \"first\"\n#pragma alias \"second\"\n", "second", ""},
        {"#pragma alias \"open\n", "open", ""},
        {"#pragma alias \"a\"b\" c\n", "a\"b", ""},
        {"#pragma alias \"\"\n", "", ""},
        {"#pragma alias bare\n", "", unparsed},
        {"#pragma alias\n", "", unparsed},
    };
    for (const Case &c : cases) {
        // The starting value differs from the empty string that some cases expect, so those cases
        // prove that the alias was really read.
        std::string alias = "unset";
        Ran ran = runPragmas(c.text, [&] { alias = pragma_pendingAlias(); });
        EXPECT_EQ(alias, c.alias) << c.text;
        EXPECT_EQ(ran.messages, c.messages) << c.text;
    }
    std::string cleared = "unset";
    // Clearing must take effect at once: the alias is read back in the same callback, with no
    // token in between.
    runPragmas("#pragma alias \"x\"\n", [&] {
        pragma_clearPendingAlias();
        cleared = pragma_pendingAlias();
    });
    EXPECT_EQ(cleared, "");
}

TEST(PragmaRows, SuppressReqCommandsAndRemoveBuiltin) {
    // Starts as true, so that the false expected below can only come from the compile's setting.
    bool root = true;
    Ran ran = runPragmas("#pragma suppressREQCmds\n", [&] { root = compileSettings.rootCommandMacros; });
    EXPECT_FALSE(root);
    EXPECT_EQ(ran.messages, "");
    ran = runPragmas("typedef long T;\n#pragma removeBlt   T\n#pragma removeBlt\n");
    EXPECT_EQ(ran.messages, warning(2, "builtin (T) not found") + warning(3, "builtin () not found"));
}

// A typedef of a pointer to a function type, made directly (the
// declaration parser only reports such declarators).
void declareFunctionPointerTypedef(const char *name) {
    // Built from the inside out: a function type returning long, then the pointer to it that the
    // typedef names.
    TypeNode *function = type_new(KIND_FUNCTION, &type_long, 0);
    decl_declareSymbol(symtab_enter(name, TOK_IDENT), DECL_TYPEDEF,
                       type_new(KIND_POINTER, function, COUNT_POINTER));
}

uint32_t functionFlagsOf(const char *name) {
    SymbolNode *symbol = symtab_find(name);
    if (!symbol || !symbol->decl || !symbol->decl->type || !symbol->decl->type->base) return 0xFFFFFFFF;
    return symbol->decl->type->base->flags;
}

// The list may have parentheses, commas and blanks between names. F is marked; T is a typedef of
// long and U is not declared, so each gets its own error, and a bad name does not stop the rest of
// the list.
TEST(PragmaPointerToNative, MarksFunctionPointerTypedefsAndReportsOthers) {
    uint32_t marked = 0, unmarked = 0;
    Ran ran = runPragmas(
        "typedef long T;\n#pragma pointerToNative (F, T,U)\n#pragma pointerToNative 9 G\n",
        [&] {
            marked = functionFlagsOf("F");
            unmarked = functionFlagsOf("G");
        },
        [] {
            declareFunctionPointerTypedef("F");
            declareFunctionPointerTypedef("G");
        });
    EXPECT_EQ(marked, TYPE_FLAG_NATIVE_FUNCTION);
    EXPECT_EQ(unmarked, 0u); // the list ends at the digit
    EXPECT_EQ(ran.messages,
              error(2, "'T': expected a function-pointer typedef") + error(2, "'U': expected a typedef"));
    EXPECT_EQ(ran.status, 1);
}

// Translation files written with the host's resource writer.
class PragmaTranslate : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/pragma_translate_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    // A file holding a 'CXlt' -1 resource of `size` bytes that maps every
    // lower-case letter to upper case (and an unrelated resource).
    std::string writeTable(const std::string &name, size_t size, uint32_t type = 0x43586C74) {
        // Bytes other than a to z map to themselves, so 'a' becomes 'A' while '0' stays '0'. With
        // a size below 256 the table lacks entries for the high byte values.
        std::vector<uint8_t> table(size);
        for (size_t i = 0; i < size; ++i)
            table[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
        rsc::ResourceFileWriter writer;
        writer.add(0x54657374, 1, {1, 2, 3});
        // A caller can pass another type to get a file that opens normally but holds no
        // translation table.
        writer.add(type, -1, table);
        std::string path = directory_ + "/" + name;
        std::string failure;
        EXPECT_TRUE(writer.write(path, failure)) << failure;
        return path;
    }

    struct Translated {
        Ran ran;
        bool on;
        int32_t count;
        std::string written; // the bytes of the string "az09" as written with -o
    };
    Translated translate(const std::string &text, const std::vector<std::string> &dirs = {}) {
        Translated out{};
        std::string outputPath = directory_ + "/out.rsc";
        out.ran = runPragmas(
            text,
            [&] {
                out.on = pragma_translationOn();
                // The quotes belong to the token and are not written. The count includes the
                // closing zero byte: four characters give 5.
                out.count = rscOut_writeString("\"az09\"", -1);
                // Without the flush the bytes could still sit in the stream's buffer when the file
                // is read.
                dumpstream_flush(compile_outputStream());
            },
            [&] {
                // The settings keep bare pointers into the strings of dirs, which the caller holds
                // until translate returns.
                for (const std::string &dir : dirs)
                    compileSettings.translationDirs[compileSettings.translationDirCount++] = dir.c_str();
                // The switch and the name must be set before compile_openOutput, which opens the
                // file from them.
                compileSettings.writeOutput = true;
                compileSettings.outputName = outputPath.c_str();
                compile_openOutput();
            });
        std::ifstream in(outputPath, std::ios::binary);
        out.written.assign(std::istreambuf_iterator<char>(in), {});
        return out;
    }

    std::string directory_;
};

TEST_F(PragmaTranslate, LoadsTheTableAndTranslatesStrings) {
    std::string path = writeTable("upper.rsc", 256);
    Translated out = translate("#pragma translate \"" + path + "\"\n");
    EXPECT_EQ(out.ran.messages, "");
    EXPECT_TRUE(out.on);
    EXPECT_EQ(out.written, std::string("AZ09\0", 5));
    EXPECT_EQ(out.count, 5);
}

// Three things are covered at once: a first directory without the file does not end the search, a
// name in lower case finds the upper-case file, and a table longer than 256 bytes is accepted.
TEST_F(PragmaTranslate, FoundInATranslationDirectory) {
    writeTable("UPPER.RSC", 300);
    Translated out = translate("#pragma translate \"upper.rsc\"\n", {"/nowhere", directory_});
    EXPECT_EQ(out.ran.messages, "");
    EXPECT_TRUE(out.on);
}

// These faults are warnings, unlike a file that cannot be opened at all. Each ends with
// translation off instead of keeping the earlier table, so the string is written unchanged as
// az09.
TEST_F(PragmaTranslate, FaultsSwitchTranslationOffWithWarnings) {
    std::string shortTable = writeTable("short.rsc", 100);
    std::string noTable = writeTable("none.rsc", 256, 0x4F746872);
    std::string ignored = warning(2, "#pragma directive ignored.");
    struct Case {
        std::string text;
        std::string messages;
    } cases[] = {
        {"\n#pragma translate upper.rsc\n", warning(2, "Translation file name expected.") + ignored},
        {"\n#pragma translate \"upper.rsc\n",
         warning(2, "Translation file name expected in quotes.") + ignored},
        {"\n#pragma translate \"\"\n", warning(2, "Translation file name expected in quotes.") + ignored},
        {"\n#pragma translate \"" + shortTable + "\"\n",
         warning(2, "Cannot load character translate table.") + ignored},
        {"\n#pragma translate \"" + noTable + "\"\n",
         warning(2, "Cannot load character translate table.") + ignored},
    };
    std::string good = writeTable("good.rsc", 256);
    for (const Case &c : cases) {
        // A table that was on goes off.
        Translated out = translate("#pragma translate \"" + good + "\"" + c.text);
        EXPECT_EQ(out.ran.messages, c.messages) << c.text;
        EXPECT_FALSE(out.on) << c.text;
        EXPECT_EQ(out.written, std::string("az09\0", 5)) << c.text;
    }
}

TEST_F(PragmaTranslate, FileThatOpensNowhereIsFatal) {
    Translated out = translate("#pragma translate \"missing.rsc\"\n", {"/nowhere/a:", "/nowhere/b"});
    EXPECT_EQ(out.ran.status, 1);
    EXPECT_EQ(out.ran.messages,
              "text.r(1): Cannot load translation resource file:\n/nowhere/b\\missing.rsc.\n");
}

TEST(PragmaState, EveryCompileStartsFromTheDefaults) {
    // Changes four kinds of state, a pushed warning level, the alias, the platform and the
    // version, and leaves them all set when the run ends.
    runPragmas(
        "#pragma incompatiblePointers push error\n#pragma alias \"x\"\n#pragma mac\n#pragma Version 5\n");
    // None of the starting values below equals a default, so each check proves that the second run
    // supplied the value.
    int level = -1;
    std::string alias = "unset";
    int32_t format = -1, version = -1;
    runPragmas("", [&] {
        level = pragma_warningLevel(WARN_INCOMPATIBLE_POINTERS);
        alias = pragma_pendingAlias();
        format = dataFormat_currentFormat();
        version = compileSettings.headerVersion;
    });
    EXPECT_EQ(level, 1);
    EXPECT_EQ(alias, "");
    EXPECT_EQ(format, 10);
    EXPECT_EQ(version, 0);
    // The pushed level is gone too: a pop has nothing to take.
    Ran ran = runPragmas("#pragma incompatiblePointers pop\n");
    EXPECT_EQ(ran.messages, warning(1, "cannot pop, nothing is pushed"));
}

} // namespace
