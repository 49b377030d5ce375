// Argument expansion: RSC_COMP before the caller's words, quoting and
// backslash-quote, response files replaced in place and nested three deep,
// the nesting limit, "@" lines, lines of any length, unreadable files, and
// nothing left open or allocated after a failure; the banner.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "driver/arg_vectors.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

using namespace rescomp;

namespace {

// The total includes the entries "." and ".." and the descriptor opened for the listing itself.
// These are the same in every call, so only the difference between two calls means anything.
int openDescriptors() {
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    while (dir && ::readdir(dir)) ++count;
    if (dir) ::closedir(dir);
    return count;
}

std::string printed() { return messageBufferText() ? messageBufferText() : ""; }

// Every test is also a leak test: SetUp records the live heap blocks and open descriptors, and
// TearDown expects the same numbers, whether the expansions in between succeeded or failed.
class ArgVectorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/argvectorsXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::unsetenv("RSC_TEST_WORDS");
        // The buffer is reset before the baseline is taken, and again in TearDown before the
        // comparison, so both counts are made in the same state.
        messageBufferReset();
        blocks_ = liveRuntimeBlocks();
        descriptors_ = openDescriptors();
    }
    void TearDown() override {
        // Switches the simulated allocation failure off, in case a test ended while it was still
        // set.
        failRuntimeAllocationAfter(0);
        ::unsetenv("RSC_TEST_WORDS");
        messageBufferReset();
        EXPECT_EQ(liveRuntimeBlocks(), blocks_);
        EXPECT_EQ(openDescriptors(), descriptors_);
        std::system(("rm -rf " + dir_).c_str());
    }
    std::string file(const std::string &name, const std::string &text) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Expands, returns the words (or {"FAILED"}), releases the vector.
    std::vector<std::string> expand(std::vector<std::string> words) {
        // These pointers refer to the characters inside words, which is a parameter by value and
        // so stays alive, unchanged in size, until the function returns.
        std::vector<char *> vector;
        for (std::string &w : words) vector.push_back(w.data());
        vector.push_back(nullptr);
        int count = -1;
        char **result = args_expand("RSC_TEST_WORDS", static_cast<int>(words.size()), vector.data(), &count);
        // A failed expansion returns no vector, so there is nothing to release here; anything it
        // left behind shows up in the counts of TearDown.
        if (!result) return {"FAILED"};
        // The words are copied before the release below, as the result must not be read after it.
        // The count leaves out the closing null pointer, which is checked separately.
        std::vector<std::string> out(result, result + count);
        EXPECT_EQ(result[count], nullptr);
        args_freeList(args_allocationsOf(result, count));
        return out;
    }
    std::string dir_;
    size_t blocks_ = 0;
    int descriptors_ = 0;
};

// The program name stays first; the variable's words go in directly after it, ahead of the
// caller's other words.
TEST_F(ArgVectorsTest, TheEnvironmentsWordsComeBeforeTheCallersWords) {
    ::setenv("RSC_TEST_WORDS", "-dA=1 -pi", 1);
    EXPECT_EQ(expand({"mkres", "input.r", "-v"}),
              (std::vector<std::string>{"mkres", "-dA=1", "-pi", "input.r", "-v"}));
}

TEST_F(ArgVectorsTest, WordSplittingAndQuoting) {
    struct Case {
        const char *text;
        std::vector<std::string> words;
    };
    // Quotes group characters without ending a word, so a"b c"d is the one word "ab cd". An empty
    // pair of quotes gives no word, a line end closes an open quote, and a backslash is special
    // only before a quote: two backslashes stay two.
    const Case cases[] = {
        {"", {}},
        {"  a \t b  ", {"a", "b"}},
        {"\"two words\" x", {"two words", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"say\\\"hi\\\"", {"say\"hi\""}},
        {"\"x \\\" y\"", {"x \" y"}},
        {"\"\" a \"\"", {"a"}},
        {"\"open quote\nnext", {"open quote", "next"}},
        {"a\nb", {"a", "b"}},
        {"\\a \\\\", {"\\a", "\\\\"}},
    };
    for (const Case &c : cases) {
        ::setenv("RSC_TEST_WORDS", c.text, 1);
        std::vector<std::string> expected{"p"};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(expand({"p"}), expected) << c.text;
    }
}

// The inner file is named twice, once in the middle of a line and once on a line of its own, and
// its words appear at both places in order. Its quoted "with blank.r" stays one word through both
// levels.
TEST_F(ArgVectorsTest, AResponseFileIsReplacedInPlaceByItsWords) {
    std::string inner = file("inner.rsp", "-v\n\"with blank.r\"\n");
    std::string outer = file("outer.rsp", "-c @" + inner + "\n@" + inner + "\n-r\n");
    EXPECT_EQ(
        expand({"p", "-a", "@" + outer, "-z"}),
        (std::vector<std::string>{"p", "-a", "-c", "-v", "with blank.r", "-v", "with blank.r", "-r", "-z"}));
}

// The first chain uses exactly the three levels allowed. The file that names itself is read at
// levels one to three, and the fourth opening is refused, which also ends what would otherwise be
// an endless recursion.
TEST_F(ArgVectorsTest, ResponseFilesNestThreeDeepAndASelfNamingOneFailsAtTheFourth) {
    std::string third = file("third.rsp", "deep\n");
    std::string second = file("second.rsp", "@" + third + "\n");
    std::string first = file("first.rsp", "@" + second + "\n");
    EXPECT_EQ(expand({"p", "@" + first}), (std::vector<std::string>{"p", "deep"}));
    std::string self = dir_ + "/self.rsp";
    file("self.rsp", "word\n@" + self + "\n");
    EXPECT_EQ(expand({"p", "@" + self}), std::vector<std::string>{"FAILED"});
    EXPECT_EQ(printed(), "Response file nest level exceeded (3).\n");
}

// The top file names the middle one twice and that names the leaf three times: six words and the
// program name make 7. Nine files are read but never more than three deep, so a level that was not
// lowered after each file would fail here, and one kept between expansions would fail in the
// second round.
TEST_F(ArgVectorsTest, TheNestingLevelStartsAtZeroForEveryExpansionAndSiblingsDoNotAddUp) {
    std::string leaf = file("leaf.rsp", "x\n");
    std::string middle = file("middle.rsp", "@" + leaf + "\n@" + leaf + "\n@" + leaf + "\n");
    std::string top = file("top.rsp", "@" + middle + "\n@" + middle + "\n");
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(expand({"p", "@" + top}).size(), 7u) << "round " << round;
}

// The 5000-character word and the 700 blanks before "c" must not be split or cut by the size of a
// read. The carriage return and the empty lines add no words.
TEST_F(ArgVectorsTest, LinesOfAnyLengthAreReadWhole) {
    std::string longWord(5000, 'w');
    std::string path = file("long.rsp", "a " + longWord + " b\r\n\n\n" + std::string(700, ' ') + "c\n");
    EXPECT_EQ(expand({"p", "@" + path}), (std::vector<std::string>{"p", "a", longWord, "b", "c"}));
    // A carriage return left on the name would make the file impossible to find, and expand would
    // then return one word instead of five.
    std::string nested = file("named.rsp", "@" + path + "\r\n");
    EXPECT_EQ(expand({"p", "@" + nested}).size(), 5u) << "the line end is not part of the name";
}

// The name stands in quotes inside the variable, which shows that quoting does not keep a word
// from being taken as a response file.
TEST_F(ArgVectorsTest, WordsBeginningWithAtInsideTextsAreResponseFilesToo) {
    std::string path = file("env.rsp", "from-file\n");
    ::setenv("RSC_TEST_WORDS", ("first \"@" + path + "\" last").c_str(), 1);
    EXPECT_EQ(expand({"p"}), (std::vector<std::string>{"p", "first", "from-file", "last"}));
}

// The bad name is always reached from within a readable file, so the failure happens while an
// outer expansion is under way and already holds words. TearDown then checks that this was all
// given back.
TEST_F(ArgVectorsTest, UnreadableResponseFilesFailWithTheirMessage) {
    struct Case {
        std::string name;
        std::string message;
    };
    std::string directory = dir_ + "/adir";
    ::mkdir(directory.c_str(), 0700);
    const Case cases[] = {
        {dir_ + "/missing.rsp", "Can't open response file -> \"@" + dir_ + "/missing.rsp\"\n"},
        {directory, "Can't open response file -> \"@" + directory + "\"\n"},
        {"", "Can't open response file -> \"@\"\n"},
    };
    for (const Case &c : cases) {
        // Messages add up in the buffer, so it is emptied for each case to allow an exact
        // comparison.
        messageBufferReset();
        std::string good = file("good.rsp", "ok @" + c.name + "\n");
        EXPECT_EQ(expand({"p", "a", "@" + good}), std::vector<std::string>{"FAILED"});
        EXPECT_EQ(printed(), c.message);
    }
}

// The request uses a backslash and lower case while the file on disk is MIXED.RSP, so both the
// separator and the case have to be resolved.
TEST_F(ArgVectorsTest, ResponseFileNamesAreResolvedAsTheHostDoes) {
    file("MIXED.RSP", "found\n");
    EXPECT_EQ(expand({"p", "@" + dir_ + "\\mixed.rsp"}), (std::vector<std::string>{"p", "found"}));
}

// Repeats one expansion that uses the variable, quoting and nested files, letting a later
// allocation request fail each time. When the number exceeds the requests made, nothing fails and
// the full result comes back, which ends the loop; the bound of 200 only stops a run that never
// succeeds.
TEST_F(ArgVectorsTest, EveryFailedAllocationFailsCleanlyWithItsMessage) {
    std::string inner = file("inner.rsp", "x y\n");
    std::string outer = file("outer.rsp", "a @" + inner + " b\nc\n");
    ::setenv("RSC_TEST_WORDS", "-e \"f g\"", 1);
    std::vector<std::string> full = expand({"p", "@" + outer, "z"});
    ASSERT_EQ(full.size(), 9u); // p -e "f g" a x y b c z
    bool succeeded = false;
    for (unsigned long failing = 1; !succeeded && failing < 200; ++failing) {
        messageBufferReset();
        failRuntimeAllocationAfter(failing);
        std::vector<std::string> got = expand({"p", "@" + outer, "z"});
        // Switched off before the checks, so that the simulated failure cannot hit anything but
        // the expansion.
        failRuntimeAllocationAfter(0);
        if (got == full) {
            succeeded = true;
        } else {
            EXPECT_EQ(got, std::vector<std::string>{"FAILED"}) << "request " << failing;
            EXPECT_EQ(printed(), "Insufficient memory for processing arguments.\n") << "request " << failing;
            // Checked in each round as well as in TearDown, so that a leak is reported with the
            // number of the request that caused it.
            EXPECT_EQ(liveRuntimeBlocks(), blocks_) << "request " << failing;
            EXPECT_EQ(openDescriptors(), descriptors_) << "request " << failing;
        }
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(ArgVectorsTest, AMissingVariableOrVectorStillGivesTheProgramName) {
    int count = 0;
    char **result = args_expand(nullptr, 0, nullptr, &count);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(result[0], "mkres");
    args_freeList(args_allocationsOf(result, count));
}

// The extension and all that follows it are dropped, and a path of 200 characters is cut to 79.
// The two blanks in the first line are the one that ends the version text and the separator.
TEST_F(ArgVectorsTest, TheBannerCutsTheProgramPath) {
    args_printBanner("C:\\tools\\mkres.exe (copy)", "05.05.01.57 ");
    args_printBanner(std::string(200, 'x').c_str(), "v");
    EXPECT_EQ(printed(), "05.05.01.57  C:\\tools\\mkres\nv " + std::string(79, 'x') + "\n");
}

} // namespace
