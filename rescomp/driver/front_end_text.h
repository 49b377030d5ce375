/* The front end over a text, for tests and tools: sets up a compile's state
 * (pools, tokenizer, preprocessor, pragma state, the native data properties,
 * the `resource` and target macros) over a
 * text given in memory or a file, runs a body that reads tokens through the
 * token stream, and ends the way a compile ends, fatal errors included. The
 * messages are in the module's message buffer afterwards. */
#ifndef RESCOMP_DRIVER_FRONT_END_TEXT_H
#define RESCOMP_DRIVER_FRONT_END_TEXT_H

#include <functional>
#include <string>
#include <vector>

namespace rescomp {

struct FrontEndTextOptions {
    std::string fileName = "text.r";    // the main input's name in messages
    std::vector<std::string> arguments; // further switches, as on the command line (-p, -i, -d...)
};

// Runs body inside a compile over text. Returns 0, or 1 when the compile
// ended with errors or a fatal error (body then did not run to its end).
int frontEndText_run(const std::string &text, const FrontEndTextOptions &options,
                     const std::function<void()> &body);

// As frontEndText_run over the file at `path` (opened as the main input).
int frontEndText_runFile(const std::string &path, const FrontEndTextOptions &options,
                         const std::function<void()> &body);

// One token as the token stream delivered it.
struct LexedToken {
    int code;
    std::string text;     // the symbol's name for identifiers, keywords and constants
    int compoundOperator; // lex_compoundOperator() for `=`
    int line;
};

// Every token of a text up to the end of input (TOK_EOF not included).
// `status` receives frontEndText_run's result when given.
std::vector<LexedToken> frontEndText_tokens(const std::string &text, const FrontEndTextOptions &options = {},
                                            int *status = nullptr);

} // namespace rescomp

#endif
