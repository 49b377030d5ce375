// Diagnostics: the error limit (51 shown, the 52nd fatal through the exit
// path), the severity table within a statement, warnings muted after an
// error, progress lines ended before a message, the continuation line,
// and which KRVTOOLS templates are usable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/compile_exit.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

// Each test calls the diagnostics functions directly, compares the whole accumulated text of the
// message buffer with an exact string, and then looks at the counters and flags in diagState. The
// message buffer, compileSettings and diagState are shared by the whole process, so the fixture
// resets them before a test reports anything and installs a fixed position source last. The
// template test needs none of that state and stands outside the fixture.
const char *testFileName() { return "src.r"; }
int testLine() { return 12; }

// A null buffer text counts as empty, because a std::string may not be built from a null pointer
// and several tests expect exactly "".
std::string printed() {
    const char *text = messageBufferText();
    return text ? text : "";
}

class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        messageBufferReset();
        compile_resetSettings();
        diag_resetForCompile();
        diag_setPositionSource(testFileName, testLine);
    }
    // compileSettings stays as the test left it; the next SetUp resets it.
    void TearDown() override {
        diag_resetForCompile();
        messageBufferReset();
    }
};

TEST_F(DiagnosticsTest, AnErrorPrintsFileLineAndTextAndIsCounted) {
    diag_error("Syntax error.");
    EXPECT_EQ(printed(), "src.r(12): Syntax error.\n");
    EXPECT_EQ(diagState.errorCount, 1);
    EXPECT_TRUE(diagState.errorsSeen);
}

TEST_F(DiagnosticsTest, FiftyOneErrorsPrintAndTheFiftySecondEndsTheCompile) {
    // The return point yields the lambda's own result, or the status of an exit taken inside it. A
    // 52nd error that returned would therefore give 0 here and fail the status check as well.
    int status = compile_returnPoint([] {
        for (int i = 0; i < 51; ++i) diag_error("e");
        EXPECT_EQ(diagState.errorCount, 51);
        diag_error("e");
        ADD_FAILURE() << "the 52nd error returned";
        return 0;
    });
    EXPECT_EQ(status, 1);
    std::string expected;
    // The 52nd error's own text never appears: the limit message takes its place behind the same
    // file and line prefix.
    for (int i = 0; i < 51; ++i) expected += "src.r(12): e\n";
    expected += "src.r(12): Exceeded limit for errors.\n";
    EXPECT_EQ(printed(), expected);
    diag_resetForCompile();
    EXPECT_EQ(diagState.errorCount, 0) << "a new compile starts again at 0";
}

TEST_F(DiagnosticsTest, WithinAStatementSeverityDecidesWhatIsShown) {
    // The level runs 0, 1, 1, 2, 2, 3, 3 through these six calls: minor 1, major 1 and severe 1
    // get through, while minor 2, minor 3 and major 2 meet a level that mutes them.
    diag_errorMinor("minor 1");
    diag_errorMinor("minor 2");
    diag_errorMajor("major 1");
    diag_errorMinor("minor 3");
    diag_errorSevere("severe 1");
    diag_errorMajor("major 2");
    EXPECT_EQ(printed(), "src.r(12): minor 1\nsrc.r(12): major 1\nsrc.r(12): severe 1\n");
    EXPECT_EQ(diagState.errorCount, 3) << "muted errors are not counted";
    EXPECT_TRUE(diagState.suppressed);
    // Back at level 0 a minor error is shown again; at the level 3 reached above it would be
    // muted.
    diag_resetStatementSeverity();
    diag_errorMinor("next statement");
    EXPECT_NE(printed().find("next statement"), std::string::npos);
}

TEST_F(DiagnosticsTest, TheSeverityTable) {
    struct Case {
        int severityBefore;
        void (*report)(const char *);
        bool shown;
        int severityAfter;
    };
    // A minor error shows only at level 0, a major one up to level 2, a severe one even at 3. A
    // shown error sets the level to its own rank (1, 2 or 3), and a muted one leaves the level
    // alone, so it never falls within a statement.
    const Case cases[] = {
        {0, diag_errorMinor, true, 1},  {1, diag_errorMinor, false, 1}, {2, diag_errorMinor, false, 2},
        {3, diag_errorMinor, false, 3}, {0, diag_errorMajor, true, 2},  {1, diag_errorMajor, true, 2},
        {2, diag_errorMajor, true, 2},  {3, diag_errorMajor, false, 3}, {0, diag_errorSevere, true, 3},
        {2, diag_errorSevere, true, 3}, {3, diag_errorSevere, true, 3},
    };
    for (const Case &c : cases) {
        messageBufferReset();
        diag_resetForCompile();
        diag_setPositionSource(testFileName, testLine);
        // The level is written directly, since reaching it through earlier reports would leave
        // text in the buffer and spoil the check for silence.
        diagState.statementSeverity = c.severityBefore;
        c.report("x");
        EXPECT_EQ(!printed().empty(), c.shown) << "before " << c.severityBefore;
        EXPECT_EQ(diagState.suppressed, !c.shown);
        EXPECT_EQ(diagState.statementSeverity, c.severityAfter) << "before " << c.severityBefore;
    }
}

TEST_F(DiagnosticsTest, AWarningAfterAnErrorOfTheStatementIsMutedOneBeforeIsShown) {
    // A warning carries its own line, 3 here, instead of asking the position source. It does not
    // raise the level either, or the minor error after it would be muted.
    diag_warning("before", 3);
    diag_errorMinor("error");
    diag_warning("after", 4);
    EXPECT_EQ(printed(), "src.r(3) : warning: before\nsrc.r(12): error\n");
    EXPECT_TRUE(diagState.suppressed);
    EXPECT_EQ(diagState.errorCount, 1) << "warnings are not counted";
}

TEST_F(DiagnosticsTest, ContinuationLinesFollowOnlyAShownDiagnostic) {
    diag_errorMinor("shown");
    diag_printContinuation("  detail %d\n", 1);
    diag_errorMinor("muted");
    // Dropped because the minor error just before it was muted at level 1. A continuation has no
    // file and line prefix of its own.
    diag_printContinuation("  detail %d\n", 2);
    EXPECT_EQ(printed(), "src.r(12): shown\n  detail 1\n");
}

TEST_F(DiagnosticsTest, ReportAtLevel) {
    diag_reportAtLevel("ignored", 5, 0);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(diagState.statementSeverity, 0);
    EXPECT_FALSE(diagState.errorsSeen);
    diag_reportAtLevel("warned", 5, 1);
    diag_reportAtLevel("as error", 5, 2);
    EXPECT_EQ(printed(), "src.r(5) : warning: warned\nsrc.r(12): as error\n");
    EXPECT_EQ(diagState.statementSeverity, 2);
}

TEST_F(DiagnosticsTest, NotSupportedNamesTheTokenAndIsSevere) {
    diag_notSupported("%s%n");
    EXPECT_EQ(printed(), "src.r(12): %s%n not supported\n");
    EXPECT_EQ(diagState.statementSeverity, 3);
}

TEST_F(DiagnosticsTest, OutsideTextsAreNeverFormats) {
    // The texts must be passed as arguments to a format: used as the format itself, %s and %n
    // would read or write through arguments that do not exist.
    diag_error("100% %s %d");
    diag_warning("%n%n", 1);
    EXPECT_EQ(printed(), "src.r(12): 100% %s %d\nsrc.r(1) : warning: %n%n\n");
}

TEST_F(DiagnosticsTest, APendingProgressLineIsEndedFirst) {
    // Both values must be nonzero for the extra newline. The first error ends the progress line
    // and zeroes the marks, so the second starts without a blank line.
    compileSettings.verboseCount = 1;
    compileSettings.progressMarks = 3;
    diag_error("first");
    diag_error("second");
    EXPECT_EQ(printed(), "\nsrc.r(12): first\nsrc.r(12): second\n");
    EXPECT_EQ(compileSettings.progressMarks, 0);
    compileSettings.progressMarks = 2;
    diag_warning("w", 1);
    EXPECT_EQ(printed(), "\nsrc.r(12): first\nsrc.r(12): second\n\nsrc.r(1) : warning: w\n");
    compileSettings.verboseCount = 0;
    compileSettings.progressMarks = 2;
    diag_error("quiet");
    // The 28 characters are "warning: w" with its newline (11) and "src.r(12): quiet" with its
    // newline (17). An extra newline between them would shift the window and fail the comparison.
    EXPECT_EQ(printed().substr(printed().size() - 28), "warning: w\nsrc.r(12): quiet\n")
        << "no verbose, no newline";
}

TEST_F(DiagnosticsTest, WithoutAPositionSourceTheInputNameAndLineZeroServe) {
    diag_setPositionSource(nullptr, nullptr);
    std::snprintf(compileSettings.inputName, sizeof compileSettings.inputName, "%s", "in.r");
    diag_error("x");
    EXPECT_EQ(printed(), "in.r(0): x\n");
}

TEST_F(DiagnosticsTest, TheFatalPathPrintsAndReturnsOne) {
    int status = compile_returnPoint([] {
        compile_fatal("Insufficient memory");
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(printed(), "src.r(12): Insufficient memory\n");
    EXPECT_TRUE(diagState.errorsSeen);
    // These lambdas have no return statement, so they rely on compile_exit not coming back. The
    // status passes through unchanged, 0 included.
    EXPECT_EQ(compile_returnPoint([]() -> int { compile_exit(0); }), 0) << "the success marker";
    EXPECT_EQ(compile_returnPoint([]() -> int { compile_exit(7); }), 7);
}

TEST(DiagnosticTemplates, WhichTemplatesAreUsed) {
    struct Case {
        const char *text;
        bool usable;
    };
    // A usable template has exactly three conversions in the order text, integer, text, matching
    // the file, line and message handed to it. Widths and precisions may have up to three digits,
    // %% is free, and the flags depend on the conversion: '+' and '0' pass on d but not on s.
    const Case cases[] = {
        {"%s(%d): %s", true},
        {"%s:%d:%s", true},
        {"%s:%i: %s", true},
        {"%-20s|%+05d|%-s", true},
        {"%.3s %3.2d %999.999s", true},
        {"%% %s %d %s %%", true},
        {"error: %s line % d: %s", true},
        {"%s %s", false},          // two texts only
        {"%s %d", false},          //
        {"%d %s %s", false},       // wrong order
        {"%s %d %s %s", false},    // a fourth conversion
        {"%s %d %d", false},       //
        {"%s %ld %s", false},      // length modifier
        {"%s %hd %s", false},      //
        {"%s %*d %s", false},      // star width
        {"%s %.*d %s", false},     // star precision
        {"%1$s %2$d %3$s", false}, // positional
        {"%#s %d %s", false},      // '#'
        {"%s %#d %s", false},      //
        {"%+s %d %s", false},      // flag '+' on s
        {"%0s %d %s", false},      // flag '0' on s
        {"%s %d %s %n", false},    // n
        {"%1000s %d %s", false},   // four digits
        {"%s %.1000d %s", false},  //
        {"%s %d %s%", false},      // a lone percent at the end
        {"%s %u %s", false},       //
        {"%s %x %s", false},       //
        {"", false},               //
    };
    for (const Case &c : cases) EXPECT_EQ(diag_isUsableTemplate(c.text), c.usable) << c.text;
}

} // namespace
