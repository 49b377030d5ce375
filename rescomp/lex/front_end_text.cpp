/* The front end over a text: a compile's set-up (pools, tokenizer,
 * preprocessor, the switches that concern them, the `resource` and target
 * macros) around a body that reads tokens, ended as a compile ends. */
#include "lex/front_end_text.h"

#include <cstdio>
#include <cstring>

#include "lex/macros.h"
#include "lex/pending_support.h"
#include "lex/reading_state.h"
#include "lex/preprocessor.h"
#include "lex/symbol_table.h"
#include "lex/token_stream.h"
#include "lex/tokenizer.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {

// Runs a whole front-end compile over a string or a file and gives back 0 or 1. The entry points
// open an input and pass it to runOver, which sends a Run through the void pointer of
// compile_runProtected to runCompile; that sets up the tokenizer and preprocessor and calls the
// body. Afterwards runOver tears everything down, after a fatal stop as well. The body therefore
// has to copy whatever it wants to keep from the pools.
struct Run {
    FILE *input;
    const FrontEndTextOptions *options;
    const std::function<void()> *body;
};

// The switches of the command line that concern the front end.
void applyArguments(const std::vector<std::string> &arguments) {
    PreprocessorOptions pp;
    int echo = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &word = arguments[i];
        if (word == "-p") {
            // The order of the switches matters, since -pi sets the count back to 0: "-p -pi"
            // gives no listing, "-pi -p" does.
            ++echo;
        } else if (word == "-pi") {
            pp.includeTrace = true;
            echo = 0;
        } else if (word == "-zi") {
            pp.includeAgain = true;
        } else if (word.rfind("-i", 0) == 0) {
            // The directory may be attached or be the next word: "-iinc" and "-i inc" both give
            // inc, the second also consuming that word. A final "-i" gives an empty directory.
            std::string dir = word.size() > 2 ? word.substr(2) : (i + 1 < arguments.size() ? arguments[++i] : "");
            pp_addIncludeDirectory(dir.c_str());
        }
    }
    pp_setOptions(pp);
    lex_setListing(echo > 0);
}

void defineFromArguments(const std::vector<std::string> &arguments) {
    for (const std::string &word : arguments) {
        if (word.rfind("-d", 0) != 0 || word.size() <= 2) continue;
        std::string rest = word.substr(2);
        size_t equals = rest.find('=');
        std::string name = rest.substr(0, equals);
        // "-dA=1" defines A as 1, and "-dA" passes null, which pp_defineMacro turns into an empty
        // body. The pointer leads into `rest`, which is enough because the body is copied.
        const char *value = equals == std::string::npos ? nullptr : rest.c_str() + equals + 1;
        pp_defineMacro(name.c_str(), nullptr, value);
    }
}

void runCompile(void *argument) {
    auto *run = static_cast<Run *>(argument);
    lex_init();
    applyArguments(run->options->arguments);
    pp_init();
    defineFromArguments(run->options->arguments);
    pp_setMainInput(run->input, run->options->fileName.c_str());
    // The preprocessor has taken the file over; clearing the pointer keeps runOver from closing
    // it. After a fatal stop before this point, runOver still closes it.
    run->input = nullptr;
    // Defined after the -d switches, so it replaces a `resource` given there, with a warning if
    // the bodies differ.
    pp_defineMacro("resource", nullptr, "(1)");
    lex_beginParse();
    (*run->body)();
}

int runOver(FILE *input, const FrontEndTextOptions &options, const std::function<void()> &body) {
    messageBufferReset();
    Run run{input, &options, &body};
    int fatal = compile_runProtected(runCompile, &run);
    if (run.input) std::fclose(run.input);
    bool errors = diag_errorsSeen();
    pp_cleanup();
    lex_cleanup();
    pool_freeAll();
    compile_releaseStringPool();
    return fatal || errors ? 1 : 0;
}

} // namespace

int frontEndText_run(const std::string &text, const FrontEndTextOptions &options,
                     const std::function<void()> &body) {
    FILE *input = std::tmpfile();
    if (!input) return 1;
    std::fwrite(text.data(), 1, text.size(), input);
    // Writing left the position at the end of the file, where the reader would find nothing.
    std::rewind(input);
    return runOver(input, options, body);
}

int frontEndText_runFile(const std::string &path, const FrontEndTextOptions &options,
                         const std::function<void()> &body) {
    FILE *input = pp_openSourceFile(path.c_str());
    if (!input) return 1;
    FrontEndTextOptions named = options;
    // A file name still at its default counts as not given, so messages and __FILE__ use the path.
    // The caller's options are const, hence the copy.
    if (named.fileName == FrontEndTextOptions{}.fileName) named.fileName = path;
    return runOver(input, named, body);
}

std::vector<LexedToken> frontEndText_tokens(const std::string &text, const FrontEndTextOptions &options,
                                            int *status) {
    std::vector<LexedToken> tokens;
    int result = frontEndText_run(text, options, [&tokens] {
        while (lex_advance() != TOK_EOF) {
            SymbolNode *symbol = lex_currentSymbol();
            int code = lex_currentCode();
            // Only these codes record the symbol's name; other tokens get an empty text even when
            // a symbol is current.
            bool named = lex_inCharRanges(code) || code == TOK_STRINGCONST || code == TOK_CHARCONST ||
                         code == TOK_LONGCONST || code == TOK_FLOATCONST || code == TOK_PP_DEFINED ||
                         code >= TOK_NATIVE_CODE;
            tokens.push_back({code, named && symbol ? symbol->name : "", lex_compoundOperator(),
                              pp_currentLine()});
        }
    });
    // The tokens gathered before an error are returned as well, so the status is what tells a
    // complete list from a partial one.
    if (status) *status = result;
    return tokens;
}

} // namespace rescomp
