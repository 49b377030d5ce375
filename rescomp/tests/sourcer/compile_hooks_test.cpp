// The compile hooks driven directly, as the compiler's layers will call
// them on the current database: statement tracking of macros (the record
// takes the first macro of the statement, the first field the first one
// after the '='), use counts, flagged macros and kind 2, a duplicate key
// keeping the first record, a string value longer than the inline text
// buffer, the re-sort by name, and a macro that cannot be added.
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/sourcer_fixture.h"

namespace rescomp_test {
namespace {

// Given as the value type, it makes noteValue open a header field, whose children are the values
// up to endHeaderField.
constexpr uint32_t kHeaderValue = 0x80000000u;

class CompileHooksTest : public SourcerTest {
protected:
    // A compile's database: macros by position, the main file added.
    SourcerDb *startCompile() {
        // This order is by position, so findMacro can't look up a name until resortMacros has run.
        // main.r gets file index 0.
        SourcerDb *db = makeDatabase(0);
        hooks().addInputFile("main.r");
        return db;
    }
    // One statement: `resource CLASS ID = { values }`, each macro named at
    // its place expanded through the hook.
    void statement(uint32_t rscId, const char *idMacro, const std::vector<const char *> &valueMacros,
                   uint32_t line) {
        hooks().beginStatement();
        // Noted before beginRscRec, which takes over the macro tracked so far. The arguments are
        // the name, the file index and line of the definition, its text, and whether it has
        // parameters.
        if (idMacro) hooks().noteMacroUse(idMacro, 0, 100, "5", false);
        hooks().beginRscRec(1, rscId, nullptr, line);
        hooks().beginStatement(); // tracking restarts at the '='
        int32_t value = 5;
        for (const char *macro : valueMacros) {
            // noteValue restarts the tracking, so a macro noted here belongs to this value alone.
            // A null entry stands for a value written without a macro.
            if (macro) hooks().noteMacroUse(macro, 0, 100, "5", false);
            hooks().noteValue(line, SOURCER_VALUE_LONG, &value);
        }
        hooks().endRscRec(line + 1);
    }
};

TEST_F(CompileHooksTest, RecordTakesTheFirstMacroAndTheFieldTheNextOne) {
    SourcerDb *db = startCompile();
    statement(1, "A", {"B", nullptr}, 10);
    SourcerRscRec *record = api().findRscRec(db, 1, 1, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->macroName, "A");
    EXPECT_EQ(record->kind, SOURCER_KIND_MACRO);
    ASSERT_EQ(record->fields.count, 2u);
    EXPECT_STREQ(record->fields.items[0].macroName, "B");
    EXPECT_EQ(record->fields.items[0].kind, SOURCER_KIND_MACRO);
    EXPECT_EQ(record->fields.items[1].macroName, nullptr);
    EXPECT_EQ(record->fields.items[1].kind, SOURCER_KIND_NO_MACRO);
}

TEST_F(CompileHooksTest, UseCountsAddUpOverStatements) {
    SourcerDb *db = startCompile();
    // A is the id and a value in the first statement and the id in the second: 3 uses on one
    // record. The re-sort must come before findMacro, and the missing second A shows that repeated
    // uses add no records.
    statement(1, "A", {"A"}, 10);
    statement(2, "A", {}, 20);
    hooks().resortMacros();
    SourcerMacro *macro = api().findMacro(db, "A", 1);
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->useCount, 3u);
    EXPECT_EQ(api().findMacro(db, "A", 2), nullptr);
    EXPECT_STREQ(macro->value, "5");
}

TEST_F(CompileHooksTest, FurtherUnrecordedMacrosFlagTheStatementsMacro) {
    SourcerDb *db = startCompile();
    hooks().beginStatement();
    hooks().noteMacroUse("FIRST", 0, 1, "1", false);
    hooks().noteMacroUse("SECOND", 0, 2, "2", false); // not recorded: flags FIRST
    hooks().beginRscRec(3, 3, nullptr, 5);
    hooks().endRscRec(6);
    SourcerRscRec *record = api().findRscRec(db, 3, 3, nullptr);
    EXPECT_EQ(record->kind, SOURCER_KIND_FLAGGED_MACRO);
    hooks().resortMacros();
    // Bit 0 of the flags marks FIRST. SECOND was never stored, so the lookup finds nothing.
    EXPECT_EQ(api().findMacro(db, "FIRST", 1)->flags & 1, 1u);
    EXPECT_EQ(api().findMacro(db, "SECOND", 1), nullptr);
}

TEST_F(CompileHooksTest, MacroWithParametersGivesKindTwo) {
    SourcerDb *db = startCompile();
    hooks().beginStatement();
    // The last argument says that the macro has parameters. That alone gives the flagged kind,
    // without a further macro in the statement, for the record and for the field.
    hooks().noteMacroUse("F", 0, 1, "(x) x", true);
    hooks().beginRscRec(1, 1, nullptr, 1);
    hooks().beginStatement();
    hooks().noteMacroUse("F", 0, 1, "(x) x", true);
    int32_t value = 1;
    hooks().noteValue(1, SOURCER_VALUE_LONG, &value);
    hooks().endRscRec(2);
    SourcerRscRec *record = api().findRscRec(db, 1, 1, nullptr);
    EXPECT_EQ(record->kind, SOURCER_KIND_FLAGGED_MACRO);
    EXPECT_EQ(record->fields.items[0].kind, SOURCER_KIND_FLAGGED_MACRO);
}

TEST_F(CompileHooksTest, NestedMacroGivesKindThree) {
    SourcerDb *db = startCompile();
    hooks().beginStatement();
    hooks().noteMacroUse("N", 0, 1, "1", false);
    // Applies to the macro tracked at this moment, so it stands between noteMacroUse and
    // beginRscRec.
    hooks().enterNestedMacro();
    hooks().beginRscRec(1, 1, nullptr, 1);
    hooks().endRscRec(2);
    EXPECT_EQ(api().findRscRec(db, 1, 1, nullptr)->kind, SOURCER_KIND_NESTED_MACRO);
}

TEST_F(CompileHooksTest, DuplicateKeyKeepsTheFirstRecord) {
    SourcerDb *db = startCompile();
    statement(1, "A", {}, 10);
    statement(1, "B", {"C"}, 20);
    SourcerRscRec *record = api().findRscRec(db, 1, 1, nullptr);
    EXPECT_EQ(record->startLine, 10u);
    EXPECT_STREQ(record->macroName, "A");
}

TEST_F(CompileHooksTest, LongStringValueIsKeptWhole) {
    SourcerDb *db = startCompile();
    hooks().beginStatement();
    hooks().beginRscRec(1, 1, "alias", 1);
    hooks().beginStatement();
    std::string text;
    hooks().resetText();
    // Pieces without a terminator: 117 rounds add one character and 233 add two, 583 in all, so
    // the buffer has to outgrow its inline 200 on the way.
    for (int i = 0; i < 350; ++i) {
        char pair[2] = {static_cast<char>('a' + i % 26), static_cast<char>('A' + i % 26)};
        int count = i % 3 == 0 ? 1 : 2;
        hooks().appendText(pair, count);
        text.append(pair, count);
    }
    EXPECT_GT(db->textCapacity, 200u);
    EXPECT_NE(db->text, db->inlineText);
    // The string type with a null value means the text gathered by appendText. The field must hold
    // its own copy, since resetText drops the grown buffer before the field is checked.
    hooks().noteValue(1, SOURCER_VALUE_STRING, nullptr);
    hooks().resetText();
    EXPECT_EQ(db->text, db->inlineText);
    hooks().endRscRec(2);
    SourcerRscRec *record = api().findRscRec(db, 1, 1, "alias");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fields.items[0].value.string, text);
}

TEST_F(CompileHooksTest, TextBufferGrowsTo400ThenBy200) {
    SourcerDb *db = startCompile();
    hooks().resetText();
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 700; ++i) {
        hooks().appendText("x", 1);
        // Records a capacity when it differs from the last one, so the list shows the growth
        // steps; 800 is the first that holds 700 characters.
        if (capacities.empty() || capacities.back() != db->textCapacity)
            capacities.push_back(db->textCapacity);
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{200, 400, 600, 800}));
    EXPECT_EQ(db->textLength, 700u);
}

TEST_F(CompileHooksTest, ResortPutsTheLaterFilesDefinitionFirst) {
    SourcerDb *db = startCompile();
    hooks().addInputFile("first.h");
    hooks().addInputFile("second.h");
    EXPECT_EQ(hooks().setCurrentFile("main.r"), 0);
    EXPECT_EQ(hooks().getCurrentFileIndex(), 0);
    hooks().beginStatement();
    hooks().noteMacroUse("SIZE", 2, 4, "20", false); // the definition in second.h
    hooks().beginStatement();
    hooks().noteMacroUse("SIZE", 1, 8, "10", false); // the one in first.h
    // By position first.h stands before second.h, whichever was noted first. Added by name in that
    // order, the later one is found first, so second.h gives match 1. The name tree has to allow
    // equal keys for this.
    EXPECT_EQ(hooks().resortMacros(), 0);
    EXPECT_EQ(db->macroTree.duplicates, 1);
    EXPECT_STREQ(api().findMacro(db, "SIZE", 1)->value, "20");
    EXPECT_STREQ(api().findMacro(db, "SIZE", 2)->value, "10");
    EXPECT_EQ(hooks().setCurrentFile("second.h"), 2);
    // An unknown name leaves the current file as it is and returns its index, here the 2 of
    // second.h.
    EXPECT_EQ(hooks().setCurrentFile("missing.h"), 2);
}

TEST_F(CompileHooksTest, FailedMacroLeavesTheStatementWithoutOne) {
    SourcerDb *db = startCompile();
    hooks().beginStatement();
    hooks().noteMacroUse("KEEP", 0, 1, "1", false);
    hooks().noteValue(1, SOURCER_VALUE_LONG, nullptr); // a value: tracking restarts
    // The next statement's macro cannot be stored (its tree node fails).
    hooks().failRuntimeAllocationAfter(2); // the copy succeeds, the node fails
    EXPECT_EQ(hooks().noteMacroUse("LOST", 0, 2, "2", false), -1);
    hooks().failRuntimeAllocationAfter(0);
    EXPECT_EQ(db->stmtMacro, nullptr);
    hooks().noteMacroUse("OTHER", 0, 3, "3", false); // must not flag a stale macro
    hooks().resortMacros();
    SourcerMacro *keep = api().findMacro(db, "KEEP", 1);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->flags, 0u);
    EXPECT_EQ(api().findMacro(db, "LOST", 1), nullptr);
}

TEST_F(CompileHooksTest, AliasCanBeReplaced) {
    SourcerDb *db = startCompile();
    hooks().beginStatement();
    hooks().beginRscRec(1, 1, "old", 1);
    // Changes the record while it is still open, so it is stored under the new alias and 'old'
    // never reaches the tree.
    hooks().setRscRecAlias("new");
    hooks().endRscRec(2);
    EXPECT_NE(api().findRscRec(db, 1, 1, "new"), nullptr);
    EXPECT_EQ(api().findRscRec(db, 1, 1, "old"), nullptr);
    hooks().setRscRecAlias(""); // after the record went in: the tree's copy keeps its alias
    EXPECT_STREQ(api().findRscRec(db, 1, 1, "new")->alias, "new");
}

TEST_F(CompileHooksTest, HeaderValuesNest) {
    SourcerDb *db = startCompile();
    hooks().beginStatement();
    hooks().beginRscRec(1, 1, nullptr, 1);
    int16_t value = 4;
    // The first short becomes a child of this header; after endHeaderField the second is a field
    // of the record again, which makes two at the top level.
    hooks().noteValue(1, kHeaderValue, nullptr);
    hooks().noteValue(1, SOURCER_VALUE_SHORT, &value);
    hooks().endHeaderField();
    hooks().noteValue(1, SOURCER_VALUE_SHORT, &value);
    hooks().endRscRec(2);
    SourcerRscRec *record = api().findRscRec(db, 1, 1, nullptr);
    ASSERT_EQ(record->fields.count, 2u);
    EXPECT_EQ(record->fields.items[0].children.count, 1u);
    EXPECT_EQ(record->fields.items[0].children.items[0].value.shortValue, 4);
}

} // namespace
} // namespace rescomp_test
