// Text utilities of the front end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text.h"
#include "host_control.h"

using namespace dbserver;

namespace {

// Feeds small inputs to the trimmers, the statement classifier, DynString and the span trimmer.
// The trimmers change their argument in place, so each table row is first copied into a writable
// buffer. The DynString test counts the host's live blocks to see when text moves to the heap and
// when the block is given back.
TEST(TextUtilitiesTest, Trimming) {
    struct Case {
        void (*fn)(char *);
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {trimBlanks, "  ab c  ", "ab c"},
        {trimBlanks, "    ", ""},
        {trimRight, "  ab  ", "  ab"},
        {trimLine, "  one\ntwo  ", "one"},
        {stripTrailingBackslash, "C:\\DB\\", "C:\\DB"},
        {stripTrailingBackslash, "db", "db"},
        {upperCase, "Parts1", "PARTS1"},
    };
    for (const Case &c : cases) {
        char buffer[64];
        std::strcpy(buffer, c.in);
        c.fn(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    // Eight bytes hold seven characters and the terminator, so "longname" is cut to "longnam".
    char last[8];
    lastPathComponent(last, sizeof last, "/a/b/longname");
    EXPECT_STREQ(last, "longnam");
}

TEST(TextUtilitiesTest, ClassifyStatement) {
    // The first word decides, in either case and after leading blanks; it needs no text behind it,
    // as "INSERT" shows.
    const std::pair<const char *, int> cases[] = {
        {"", STMT_NONE},
        {"   ", STMT_NONE},
        {"select a from t", STMT_SELECT},
        {"  Update t", STMT_UPDATE},
        {"INSERT", STMT_INSERT},
        {"delete from t", STMT_DELETE},
        {"commit work", STMT_COMMIT},
        {"handles", STMT_HANDLES},
        {"create table", STMT_OTHER},
    };
    for (auto &c : cases) EXPECT_EQ(classifyStatement(c.first), c.second) << c.first;
}

TEST(TextUtilitiesTest, DynStringMovesToTheHeapAndBack) {
    size_t before = host::liveBlockCount();
    DynString s;
    dynString_init(&s);
    std::string chunk(1000, 'x');
    // Growth to 5000 characters must end with one live block, not one for each enlargement.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(dynString_append(&s, chunk.data(), chunk.size()));
    EXPECT_EQ(s.length, 5000u);
    EXPECT_NE(s.text, s.inlineBuffer);
    EXPECT_EQ(host::liveBlockCount(), before + 1);
    EXPECT_TRUE(dynString_set(&s, "short"));
    EXPECT_STREQ(s.text, "short");
    dynString_reset(&s);
    EXPECT_EQ(s.text, s.inlineBuffer);
    EXPECT_EQ(host::liveBlockCount(), before);

    dynString_init(&s);
    // The 3000 characters need a heap block, and the refused one must leave the string empty
    // rather than half changed.
    host::failAllocationAfter(1);
    std::string big(3000, 'y');
    EXPECT_FALSE(dynString_append(&s, big.data(), big.size()));
    EXPECT_EQ(s.length, 0u);
    host::failAllocationAfter(0);
}

TEST(TextUtilitiesTest, Spans) {
    // All 18 characters count. The span drops the leading blanks and ends at the newline, but
    // keeps the blank before it.
    TextSpan span{"  word one \n rest ", 18};
    span_trimLine(&span);
    EXPECT_EQ(std::string(span.text, span.length), "word one ");
}

} // namespace
