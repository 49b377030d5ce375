/* Conditionals: evaluating a #if or #elif text through the installed
 * evaluator with everything the reading was doing saved around it, and
 * skipping the raw lines of a false branch to its #else, true #elif or
 * matching #endif. */
#include <cstring>
#include <string>

#include "base/compile_exit.h"
#include "base/diagnostics.h"
#include "lex/condition_eval.h"
#include "lex/reading_state.h"
#include "lex/token_stream.h"
#include "lex/tokenizer.h"

namespace rescomp {

namespace {

constexpr int kCtrlZ = 26;
constexpr int kMaxConditionNesting = 256;

ConditionEvaluator evaluator = nullptr;

// Reads one raw line of the current file (continuations joined); false at
// the end of the file with nothing read.
bool readRawLine(std::string &line) {
    line.clear();
    SourceFile *in = reading.file;
    if (!in) return false;
    for (;;) {
        int ch = source_get(in);
        if (ch < 0 || ch == kCtrlZ) {
            if (ch == kCtrlZ) source_unget(in);
            return !line.empty();
        }
        if (ch == '\n') {
            ++reading.line;
            if (!line.empty() && line.back() == '\\') {
                line.pop_back();
                continue;
            }
            return true;
        }
        line += static_cast<char>(ch);
    }
}

bool startsWith(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The token stream and tokenizer state a condition must not disturb.
struct SavedReading {
    int pushBack;
    bool textMode;
    const unsigned char *textPosition;
    bool inCondition;
    int conditionFrames;
    bool listingSuspended;
    std::string tokenText;
};

} // namespace

ConditionEvaluator pp_setConditionEvaluator(ConditionEvaluator next) {
    ConditionEvaluator previous = evaluator;
    evaluator = next;
    return previous;
}

int pp_evalCondition(const char *text) {
    if (reading.conditionNesting >= kMaxConditionNesting) compile_fatal("nesting too deep");
    ++reading.conditionNesting;
    SavedReading saved{reading.pushBack,
                       reading.textMode,
                       reading.textPosition,
                       reading.inCondition,
                       reading.conditionFrames,
                       lex_suspendListing(true),
                       std::string(lex_tokenText(), lex_tokenLength())};
    TokenStreamState stream = tokenStream_save();
    std::string condition(text);
    reading.pushBack = 0;
    reading.inCondition = true;
    reading.conditionFrames = reading.openFrames;
    reading.textMode = true;
    reading.textPosition = reinterpret_cast<const unsigned char *>(condition.c_str());
    lex_advance();
    int value = evaluator ? evaluator() : pp_builtinConditionValue();
    // Expansions the condition left open are closed before its text goes.
    while (reading.openFrames > reading.conditionFrames) pp_popMacroFrame();
    reading.pushBack = saved.pushBack;
    reading.textMode = saved.textMode;
    reading.textPosition = saved.textPosition;
    reading.inCondition = saved.inCondition;
    reading.conditionFrames = saved.conditionFrames;
    lex_suspendListing(saved.listingSuspended);
    lex_clearTokenText();
    for (char c : saved.tokenText) lex_appendTokenChar(static_cast<unsigned char>(c));
    tokenStream_restore(stream);
    --reading.conditionNesting;
    return value;
}

void pp_skipFalseBranch(bool stopAtElse) {
    int depth = 0;
    bool ended = false;
    std::string line;
    while (!ended && readRawLine(line)) {
        if (line.empty() || line[0] != '#') continue;
        const char *word = line.c_str() + 1;
        while (*word == ' ' || *word == '\t' || *word == '\f' || *word == '\v' || *word == '\r') ++word;
        if (startsWith(word, "if")) {
            ++depth;
        } else if (startsWith(word, "endif")) {
            ended = --depth < 0;
        } else if (stopAtElse && depth == 0) {
            ended = startsWith(word, "else") || (startsWith(word, "elif") && pp_evalCondition(word + 4));
        }
    }
    if (!ended) compile_fatal("unexpected end of file");
    reading.previous = '\n';
}

} // namespace rescomp
