// Settings, error texts and the error hook, the smaller field calls, and
// flushing to disk without closing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// Exercises the public C interface end to end: default settings, error texts and the error hook,
// small field accessors, and flushing an open table. Apart from the first two, the tests work on
// tables created in a scratch directory and follow the library's call order of create, start an
// append, blank, assign, append, then move and read. The flush test also reads the file's raw
// bytes and opens the table in a child process, so data that exists only in the parent's memory
// cannot make it pass.
TEST(Settings, DefaultsAreTheServersStartingPoint) {
    XbaseSettings s;
    // The fill pattern makes a member that xbase_init forgets show up, where zeroed memory could
    // pass for a default.
    std::memset(&s, 0x55, sizeof s);
    ASSERT_EQ(xbase_init(&s), 0);
    EXPECT_EQ(s.autoOpen, 1);
    EXPECT_EQ(s.readLock, 0);
    EXPECT_EQ(s.exclusive, 0);
    EXPECT_EQ(s.lockAttempts, -1);
    EXPECT_EQ(s.errorCode, 0);
    EXPECT_STREQ(s.datePicture, "MM/DD/YY");
    EXPECT_EQ(s.errorHook, nullptr);
}

TEST(Errors, EveryCodeHasItsOwnText) {
    const int codes[] = {XBASE_ERR_OPEN,       XBASE_ERR_CREATE,     XBASE_ERR_READ,      XBASE_ERR_WRITE,
                         XBASE_ERR_DATA,       XBASE_ERR_MEMO,       XBASE_ERR_INDEX,     XBASE_ERR_EXPR,
                         XBASE_ERR_EXPR_TYPE,  XBASE_ERR_EXPR_LIMIT, XBASE_ERR_FIELD,     XBASE_ERR_TAG,
                         XBASE_ERR_KEY_LENGTH, XBASE_ERR_READ_ONLY,  XBASE_ERR_LOCK,      XBASE_ERR_MEMORY,
                         XBASE_ERR_RECORD,     XBASE_ERR_ARGUMENT,   XBASE_ERR_EXCLUSIVE, XBASE_UNIQUE,
                         XBASE_LOCKED,         XBASE_NO_TAG};
    std::set<std::string> seen;
    for (int code : codes) {
        const char *text = xbase_errorText(code);
        ASSERT_NE(text, nullptr);
        EXPECT_GT(std::strlen(text), 0u) << code;
        // insert reports false when the text is already in the set, which catches two codes
        // sharing a message.
        EXPECT_TRUE(seen.insert(text).second) << code << " shares its text";
    }
    // Success and unknown codes give an empty string and not a null pointer, so callers can print
    // the result unchecked.
    EXPECT_STREQ(xbase_errorText(0), "");
    EXPECT_STREQ(xbase_errorText(-9999), "");
}

// Each failing call reaches the hook with its code and the texts that say
// what failed; the settings keep the last code.
TEST(Errors, HookGetsTheCodeAndTexts) {
    ScratchDir dir;
    TestSettings t;
    const std::string missing = dir.file("nosuch.dbf");
    EXPECT_EQ(xbase_open(&t.settings, missing.c_str()), nullptr);
    // Has to be an ASSERT: calling back() on an empty list would be undefined.
    ASSERT_FALSE(t.errors.empty());
    EXPECT_EQ(t.errors.back(), XBASE_ERR_OPEN);
    EXPECT_EQ(t.settings.errorCode, XBASE_ERR_OPEN);
    EXPECT_NE(t.lastText.find("nosuch"), std::string::npos) << t.lastText;

    // The entry with a null name ends the list, since no count is passed.
    const XbaseFieldInfo fields[] = {{"A", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    XbaseTable *table = xbase_create(&t.settings, dir.file("t").c_str(), fields, nullptr);
    ASSERT_NE(table, nullptr);
    t.errors.clear();
    // The same name again while the first table is still open: creating must fail and not replace
    // the existing file.
    EXPECT_EQ(xbase_create(&t.settings, dir.file("t").c_str(), fields, nullptr), nullptr);
    ASSERT_FALSE(t.errors.empty());
    EXPECT_EQ(t.errors.back(), XBASE_ERR_CREATE);

    t.errors.clear();
    EXPECT_EQ(xbase_exprParse(table, "NOSUCH + 1"), nullptr);
    ASSERT_FALSE(t.errors.empty());
    EXPECT_EQ(t.errors.back(), XBASE_ERR_EXPR);
    EXPECT_NE(t.lastText.find("NOSUCH"), std::string::npos) << t.lastText;

    // Without a hook the code is only returned and kept.
    t.settings.errorHook = nullptr;
    // Cleared so that the check below sees the code set by xbase_go and not the one left by the
    // failed parse.
    t.settings.errorCode = 0;
    // The table was created without records, so record 7 cannot exist.
    EXPECT_EQ(xbase_go(table, 7), XBASE_ERR_RECORD);
    EXPECT_EQ(t.settings.errorCode, XBASE_ERR_RECORD);
    EXPECT_EQ(xbase_close(table), 0);
}

TEST(Fields, SmallAccessorsAndAssignments) {
    ScratchDir dir;
    TestSettings t;
    const XbaseFieldInfo fields[] = {
        {"CODE", 'C', 3, 0}, {"COUNT", 'N', 6, 0}, {"OK", 'L', 1, 0}, {nullptr, 0, 0, 0}};
    XbaseTable *table = xbase_create(&t.settings, dir.file("t").c_str(), fields, nullptr);
    ASSERT_NE(table, nullptr);
    // Different letter case on purpose: lookup by name must find CODE and COUNT all the same.
    XbaseField *code = xbase_fieldByName(table, "code");
    XbaseField *count = xbase_fieldByName(table, "Count");
    XbaseField *ok = xbase_fieldByNumber(table, 3);
    ASSERT_NE(code, nullptr);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(ok, nullptr);
    // Field numbers start at 1, so with three fields both 0 and 4 lie just outside.
    EXPECT_EQ(xbase_fieldByNumber(table, 0), nullptr);
    EXPECT_EQ(xbase_fieldByNumber(table, 4), nullptr);
    EXPECT_EQ(xbase_fieldByName(table, "NONE"), nullptr);

    ASSERT_EQ(xbase_appendStart(table, 0), 0);
    // Blanking comes before the assignments; done after them it would wipe the values.
    ASSERT_EQ(xbase_blankRecord(table), 0);
    ASSERT_EQ(xbase_assignChar(code, 'X'), 0);
    ASSERT_EQ(xbase_assignInt(count, -1234), 0);
    ASSERT_EQ(xbase_assignChar(ok, 'T'), 0);
    ASSERT_EQ(xbase_append(table), 0);
    ASSERT_EQ(xbase_top(table), 0);
    EXPECT_EQ(xbase_fieldChar(code), 'X');
    EXPECT_STREQ(xbase_fieldText(code), "X  ");
    EXPECT_EQ(xbase_fieldInt(count), -1234);
    EXPECT_EQ(xbase_fieldLong(count), -1234);
    // Five characters in a field of width 6, right-aligned, leave one leading blank.
    EXPECT_STREQ(xbase_fieldText(count), " -1234");
    EXPECT_EQ(xbase_fieldLogical(ok), 1);
    EXPECT_EQ(xbase_fieldChar(ok), 'T');
    EXPECT_EQ(xbase_close(table), 0);
}

// Flushing puts the changed record, the header count and the tags on disk
// while the table stays open, so another opener of the files sees them.
TEST(Flush, AllTagsFlushWritesEverythingWithoutClosing) {
    ScratchDir dir;
    TestSettings t;
    const XbaseFieldInfo fields[] = {{"K", 'C', 6, 0}, {nullptr, 0, 0, 0}};
    const XbaseTagInfo tags[] = {{"K", "K", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    const std::string path = dir.file("t.dbf");
    XbaseTable *table = xbase_create(&t.settings, path.c_str(), fields, tags);
    ASSERT_NE(table, nullptr);
    // The keys go in out of order, pear as record 1 and apple as record 2, so that tag order
    // differs from record order.
    for (const char *key : {"pear", "apple"}) {
        xbase_appendStart(table, 0);
        xbase_blankRecord(table);
        xbase_assignText(xbase_fieldByName(table, "K"), key);
        ASSERT_EQ(xbase_append(table), 0);
    }
    ASSERT_EQ(xbase_go(table, 1), 0);
    // Record 1 changes from pear to fig while it is current. No move follows, so the flush itself
    // has to write the record and replace its tag entry.
    ASSERT_EQ(xbase_assignText(xbase_fieldByName(table, "K"), "fig"), 0); // changed, not yet moved
    ASSERT_EQ(xbase_flushAllTags(table), 0);

    std::vector<uint8_t> bytes = xbase::testing::readFileBytes(path);
    ASSERT_GE(bytes.size(), 32u);
    // Header bytes 4 to 7 hold the record count, low byte first; bytes 8 and 9 give the header
    // length, where the first record starts.
    const uint32_t count = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    EXPECT_EQ(count, 2u);
    const unsigned header = bytes[8] | bytes[9] << 8;
    ASSERT_GE(bytes.size(), header + 7u);
    // The extra 1 skips the deletion flag in front of each record; the next six bytes are field K.
    EXPECT_EQ(std::string(bytes.begin() + header + 1, bytes.begin() + header + 7), "fig   ");

    // Another process has its own open files: it reads what is on disk.
    pid_t pid = ::fork();
    if (pid == 0) {
        TestSettings c;
        XbaseTable *other = xbase_open(&c.settings, path.c_str());
        // _exit ends the child without running destructors or exit handlers, so it does not clean
        // up objects that belong to the parent. Code 98 tells a failed open apart from wrong
        // contents, which give 1.
        if (!other) ::_exit(98);
        // Without the tag, records would come in record order, fig before apple.
        xbase_selectTag(other, xbase_tagByName(other, "K"));
        // Expects apple, fig and then the end of the file. A leftover entry for pear would make
        // the last skip succeed and the answer 1.
        int answer = xbase_top(other) == 0 &&
                             std::string(xbase_fieldText(xbase_fieldByName(other, "K"))) == "apple " &&
                             xbase_skip(other, 1) == 0 &&
                             std::string(xbase_fieldText(xbase_fieldByName(other, "K"))) == "fig   " &&
                             xbase_skip(other, 1) == XBASE_EOF
                         ? 0
                         : 1;
        xbase_close(other);
        ::_exit(answer);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has meaning only after a normal exit, so a crashed child is caught here
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(xbase_close(table), 0);
}

} // namespace
