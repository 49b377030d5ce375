// File names: where the extension begins, and default extensions.
#include <gtest/gtest.h>

#include <string>

#include "driver/file_names.h"

using namespace rescomp;

namespace {

// Tables of names go through the two file name functions: one finds where an extension begins, the
// other builds a complete name in a caller's buffer and reports by its result whether it fitted.
TEST(FileNames, TheExtensionIsTheLastDotAfterTheLastSeparator) {
    struct Case {
        const char *name;
        const char *extension;
    };
    // A colon separates like a slash or backslash. A name without an extension gives an empty
    // string, and a trailing dot counts as one.
    const Case cases[] = {
        {"name.r", ".r"},       {"dir.d\\name", ""},    {"dir.d/name", ""}, {"c:name", ""},
        {"a.b.c", ".c"},        {"dir\\x.rsc", ".rsc"}, {"", ""},           {".hidden", ".hidden"},
        {"dir.d:name.h", ".h"}, {"name.", "."},
    };
    for (const Case &c : cases) EXPECT_STREQ(fname_findExtension(c.name), c.extension) << c.name;
}

TEST(FileNames, DefaultExtensions) {
    struct Case {
        const char *name;
        const char *other;
        const char *extension;
        const char *result;
    };
    // A given name keeps its own extension; without one, the other name is used with its extension
    // replaced, so input.r becomes input.h.
    const Case cases[] = {
        {"src", nullptr, ".r", "src.r"},
        {"src.txt", nullptr, ".r", "src.txt"},
        {"dir.d\\src", nullptr, ".r", "dir.d\\src.r"},
        {nullptr, "input.r", ".h", "input.h"},
        {nullptr, "input", ".rsc", "input.rsc"},
        {nullptr, "dir.d/input", ".h", "dir.d/input.h"},
    };
    for (const Case &c : cases) {
        char out[64];
        EXPECT_EQ(fname_setDefaultExtension(out, sizeof out, c.name, c.other, c.extension), 0);
        EXPECT_STREQ(out, c.result);
    }
}

TEST(FileNames, AResultThatDoesNotFitIsRefused) {
    // "abcde.r" and its terminator fill the 8 bytes; "abcdef.r" needs 9, so the call fails and
    // leaves an empty string.
    char out[8];
    EXPECT_EQ(fname_setDefaultExtension(out, sizeof out, "abcde", nullptr, ".r"), 0) << "7 characters fit";
    EXPECT_STREQ(out, "abcde.r");
    EXPECT_EQ(fname_setDefaultExtension(out, sizeof out, "abcdef", nullptr, ".r"), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(fname_setDefaultExtension(out, sizeof out, nullptr, nullptr, ".r"), -1);
}

} // namespace
