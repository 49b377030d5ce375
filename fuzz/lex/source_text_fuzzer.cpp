// libFuzzer target over resource source text. The first byte chooses what
// reads the rest: the listing (-p, every token to the end), type
// declarations, one expression made constant, or a #if condition; a second
// file "inc.h" (the text after the first NUL) can be included. Every run must
// end as a compile ends, with no runtime block, host block or file left.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/diagnostics.h"
#include "driver/front_end_text.h"
#include "host_control.h"
#include "lex/token_stream.h"
#include "parse/constant_fold.h"
#include "parse/declarations.h"
#include "parse/expr_parser.h"
#include "parse/parse_lifecycle.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

namespace {

// The count includes the "." and ".." entries and the descriptor opendir itself holds, so it means
// something only as the difference between two calls. Where the directory can't be opened it gives
// 0.
int openDescriptors() {
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    while (dir && ::readdir(dir)) ++count;
    if (dir) ::closedir(dir);
    return count;
}

void check(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "source_text_fuzzer: %s\n", what);
        std::abort();
    }
}

// Only the three keywords lead into the declaration parser; any other token is skipped singly.
void readDeclarations() {
    while (rescomp::lex_currentCode() != rescomp::TOK_EOF) {
        int before = rescomp::lex_currentCode();
        if (before == rescomp::TOK_TYPEDEF || before == rescomp::TOK_STRUCT || before == rescomp::TOK_UNION) {
            rescomp::decl_typeStatement();
        } else {
            rescomp::lex_advance();
        }
        rescomp::diag_resetStatementSeverity();
    }
}

void readExpressions() {
    while (rescomp::lex_currentCode() != rescomp::TOK_EOF) {
        rescomp::diag_resetStatementSeverity();
        rescomp::expr_intConstValue(rescomp::expr_comma());
        // The token the expression stopped at is dropped, so that one no expression can take, such
        // as a stray closing parenthesis, can't hold the loop in place.
        if (rescomp::lex_currentCode() != rescomp::TOK_EOF) rescomp::lex_advance();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pattern[] = "/tmp/srcfuzzXXXXXX";
    if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
    host::setAllocatorLedger(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    int mode = data[0] % 4;
    std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    size_t split = rest.find('\0');
    // Without a NUL, split is npos and the whole rest is the text. "ab", NUL, "cd" gives the text
    // "ab" and the include "cd"; later NULs stay in the include.
    std::string text = rest.substr(0, split);
    std::string included = split == std::string::npos ? "" : rest.substr(split + 1);
    // Rewritten even when empty, so an include from the previous input can't linger. The temporary
    // stream closes at the end of this statement, before descriptors are counted.
    std::ofstream("inc.h", std::ios::binary | std::ios::trunc) << included;
    // A newline in the input ends the condition early: "1\nfoo" becomes "#if 1" with foo as the
    // first line of its group.
    if (mode == 3) text = "#if " + text + "\nyes\n#else\nno\n#endif\n";

    size_t runtimeBefore = rescomp::liveRuntimeBlocks();
    size_t hostBefore = host::liveBlockCount();
    int descriptorsBefore = openDescriptors();
    rescomp::FrontEndTextOptions options;
    options.arguments = {"-i.", "-zi"};
    if (mode == 0) options.arguments.push_back("-p");
    rescomp::frontEndText_run(text, options, [mode] {
        if (mode == 1 || mode == 2) rescomp::parse_init();
        // Loads the first token; the loops below test the current one before advancing.
        rescomp::lex_advance();
        if (mode == 1) {
            readDeclarations();
        } else if (mode == 2) {
            readExpressions();
        } else {
            while (rescomp::lex_currentCode() != rescomp::TOK_EOF) rescomp::lex_advance();
        }
    });
    // Held messages would count as live blocks, so they go before the comparison.
    rescomp::messageBufferReset();
    check(rescomp::liveRuntimeBlocks() == runtimeBefore, "runtime blocks left after a run");
    check(host::liveBlockCount() == hostBefore, "host blocks left after a run");
    check(openDescriptors() == descriptorsBefore, "a file left open after a run");
    return 0;
}
