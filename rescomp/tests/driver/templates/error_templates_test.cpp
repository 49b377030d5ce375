// KRVTOOLS_ERROR and KRVTOOLS_WARN as the module's process sees them: the
// formats are taken once per module load, so every case runs in a child
// process of its own that sets the variables, reports and sends back what
// the message buffer holds. Nothing in this program reports in the parent.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace {

const char *fileName() { return "dir\\x.r"; }
int line() { return 7; }

// Runs one error and one warning in a child with the variables set (null:
// unset) and gives the message buffer's text.
std::string reportInChild(const char *errorTemplate, const char *warningTemplate) {
    int ends[2];
    if (::pipe(ends) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (errorTemplate)
            ::setenv("KRVTOOLS_ERROR", errorTemplate, 1);
        else
            ::unsetenv("KRVTOOLS_ERROR");
        if (warningTemplate)
            ::setenv("KRVTOOLS_WARN", warningTemplate, 1);
        else
            ::unsetenv("KRVTOOLS_WARN");
        compile_resetSettings();
        diag_resetForCompile();
        diag_setPositionSource(fileName, line);
        diag_error("bad");
        diag_warning("odd", 3);
        // Read once: a change now is not seen.
        ::setenv("KRVTOOLS_ERROR", "changed %s %d %s", 1);
        diag_error("again");
        std::string text = messageBufferText() ? messageBufferText() : "";
        ssize_t written = ::write(ends[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(ends[1]);
    std::string text;
    char piece[256];
    ssize_t n;
    while ((n = ::read(ends[0], piece, sizeof piece)) > 0) text.append(piece, static_cast<size_t>(n));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

TEST(ErrorTemplates, TheVariablesChooseTheFormatsWhenUsable) {
    struct Case {
        const char *error;
        const char *warning;
        const char *expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "dir\\x.r(7): bad\ndir\\x.r(3) : warning: odd\ndir\\x.r(7): again\n"},
        {"%s:%d: %s", nullptr, "dir\\x.r:7: bad\ndir\\x.r(3) : warning: odd\ndir\\x.r:7: again\n"},
        {"%s %s", "W %s %d %s", "dir\\x.r(7): bad\nW dir\\x.r 3 odd\ndir\\x.r(7): again\n"},
        {"E[%-8s|%03d] %s%%", "%s %n %s",
         "E[dir\\x.r |007] bad%\ndir\\x.r(3) : warning: odd\nE[dir\\x.r |007] again%\n"},
        {"%1$s %2$d %3$s", "%s:%i:%.2s", "dir\\x.r(7): bad\ndir\\x.r:3:od\ndir\\x.r(7): again\n"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(reportInChild(c.error, c.warning), c.expected) << (c.error ? c.error : "(unset)");
    }
}

} // namespace
