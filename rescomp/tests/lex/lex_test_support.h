// Helpers of the lexer tests: tokens of a text as (code, text) pairs and the
// messages the run printed.
#ifndef RESCOMP_TESTS_LEX_LEX_TEST_SUPPORT_H
#define RESCOMP_TESTS_LEX_LEX_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "driver/front_end_text.h"
#include "support/message_buffer.h"

namespace lextest {

inline std::string printed() {
    const char *text = rescomp::messageBufferText();
    return text ? text : "";
}

// "code:text" per token, joined by blanks (text only where the token has one).
inline std::string describe(const std::vector<rescomp::LexedToken> &tokens) {
    std::string out;
    for (const rescomp::LexedToken &t : tokens) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t.code);
        if (!t.text.empty()) out += ":" + t.text;
    }
    return out;
}

struct Lexed {
    std::string tokens;
    std::string messages;
    int status;
};

inline Lexed lex(const std::string &text, std::vector<std::string> arguments = {}) {
    rescomp::FrontEndTextOptions options;
    options.arguments = std::move(arguments);
    int status = 0;
    auto tokens = rescomp::frontEndText_tokens(text, options, &status);
    return {describe(tokens), printed(), status};
}

} // namespace lextest

#endif
