/* The front end over a text: a compile's set-up (settings from the
 * switches that concern the front end, pools, tokenizer, preprocessor, the
 * `resource` and target macros) around a body that reads tokens, ended
 * through the compile's exit path. */
#include "driver/front_end_text.h"

#include <cstdio>
#include <cstring>

#include "base/compile_exit.h"
#include "base/compile_pools.h"
#include "base/compile_settings.h"
#include "base/diagnostics.h"
#include "data/data_props.h"
#include "driver/compile_driver.h"
#include "lex/macros.h"
#include "lex/preprocessor.h"
#include "lex/reading_state.h"
#include "lex/symbol_table.h"
#include "lex/token_stream.h"
#include "lex/tokenizer.h"
#include "pragma/pragmas.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {

// The -i directories of the current run (the settings point into it).
std::vector<std::string> includeDirectories;

// The switches of the command line that concern the front end.
void applyArguments(const std::vector<std::string> &arguments) {
    // compileSettings keeps bare pointers into these strings, so the list must stay unchanged from
    // the loop below until the run has ended.
    includeDirectories.clear();
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &word = arguments[i];
        if (word == "-p") {
            ++compileSettings.echoCount;
        } else if (word == "-pi") {
            compileSettings.includeTrace = true;
            // Switches act in order: "-p -pi" leaves the count at 0, but "-pi -p" leaves it at 1.
            compileSettings.echoCount = 0;
        } else if (word == "-zi") {
            compileSettings.includeAgain = true;
        } else if (word.rfind("-i", 0) == 0) {
            // Both "-idir" and "-i dir" are accepted. The second form consumes the next word
            // through ++i, and a final "-i" adds an empty name.
            includeDirectories.push_back(word.size() > 2 ? word.substr(2)
                                                         : (i + 1 < arguments.size() ? arguments[++i] : ""));
        }
    }
    int count = 0;
    // Pointers are taken only once the list is complete, because a growing vector may move its
    // strings and leave earlier c_str() results dangling. Directories beyond
    // COMPILE_MAX_DIRECTORIES are dropped without a message.
    for (const std::string &dir : includeDirectories)
        if (count < COMPILE_MAX_DIRECTORIES) compileSettings.includeDirs[count++] = dir.c_str();
    compileSettings.includeDirCount = count;
}

// Handles the -d switches, which applyArguments passes over; runOver calls it after pp_init. Only
// the joined form counts: "-dX=1" passes on "X=1", and a bare "-d" is ignored.
void defineFromArguments(const std::vector<std::string> &arguments) {
    for (const std::string &word : arguments)
        if (word.rfind("-d", 0) == 0 && word.size() > 2) pp_defineFromSwitch(word.c_str() + 2);
}

int runOver(FILE *input, const FrontEndTextOptions &options, const std::function<void()> &body) {
    messageBufferReset();
    // Tracks who must close the input: it is non-null until pp_setMainInput has taken the file.
    FILE *pending = input;
    int status = compile_returnPoint([&]() -> int {
        // The reset must precede applyArguments, which increments and sets fields of the same
        // settings.
        compile_resetSettings();
        diag_resetForCompile();
        applyArguments(options.arguments);
        compile_initPools();
        lex_init();
        pp_init();
        pragma_resetForCompile();
        dataFormat_resetForCompile();
        defineFromArguments(options.arguments);
        pp_setMainInput(pending, options.fileName.c_str());
        pending = nullptr;
        pp_defineMacro("resource", nullptr, "(1)");
        lex_beginParse();
        body();
        // A body that returns normally also leaves through compile_exit, so errors that did not
        // stop the compile still give status 1.
        compile_exit(diagState.errorsSeen ? 1 : 0);
    });
    // Reached with a file only if the set-up ended the compile before the hand-over; closing it
    // after that point would be a second owner's close.
    if (pending) std::fclose(pending);
    includeDirectories.clear();
    return status;
}

// Tells for which token codes frontEndText_tokens copies the current symbol's name; other tokens
// get an empty text.
bool hasSymbolText(int code) {
    return lex_inCharRanges(code) || code == TOK_STRINGCONST || code == TOK_CHARCONST ||
           code == TOK_LONGCONST || code == TOK_FLOATCONST || code == TOK_PP_DEFINED ||
           code >= TOK_NATIVE_CODE;
}

} // namespace

int frontEndText_run(const std::string &text, const FrontEndTextOptions &options,
                     const std::function<void()> &body) {
    FILE *input = std::tmpfile();
    if (!input) return 1;
    std::fwrite(text.data(), 1, text.size(), input);
    // Writing left the position at the end of the file, so without this the compile would read no
    // text.
    std::rewind(input);
    return runOver(input, options, body);
}

int frontEndText_runFile(const std::string &path, const FrontEndTextOptions &options,
                         const std::function<void()> &body) {
    FILE *input = pp_openSourceFile(path.c_str());
    if (!input) return 1;
    FrontEndTextOptions named = options;
    // The default is recognised by value, so a caller who sets "text.r" explicitly also gets the
    // path as the name.
    if (named.fileName == FrontEndTextOptions{}.fileName) named.fileName = path;
    return runOver(input, named, body);
}

std::vector<LexedToken> frontEndText_tokens(const std::string &text, const FrontEndTextOptions &options,
                                            int *status) {
    std::vector<LexedToken> tokens;
    // The vector lives outside the compile, so tokens read before a fatal error are still
    // returned; status tells a partial list from a full one.
    int result = frontEndText_run(text, options, [&tokens] {
        while (lex_advance() != TOK_EOF) {
            int code = lex_currentCode();
            SymbolNode *symbol = lex_currentSymbol();
            tokens.push_back({code, hasSymbolText(code) && symbol ? symbol->name : "", lex_compoundOperator(),
                              pp_currentLine()});
        }
    });
    if (status) *status = result;
    return tokens;
}

} // namespace rescomp
