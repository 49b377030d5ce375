// libFuzzer target over resource source text through the declaration and
// expression parsers: each statement that starts a type declaration is
// parsed as one, anything else as a constant expression whose value is
// taken; the first byte picks the target's alignments. Whatever the text,
// the run must end with a status, never a crash or an out-of-bounds access.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/diagnostics.h"
#include "driver/front_end_text.h"
#include "lex/token_stream.h"
#include "parse/constant_fold.h"
#include "parse/declarations.h"
#include "parse/expr_parser.h"
#include "parse/parse_lifecycle.h"
#include "parse/type_nodes.h"

using namespace rescomp;

namespace {

const TypeAlignments kTargets[] = {
    {1, 2, 4, 4, 8}, {1, 1, 1, 1, 1}, {1, 2, 2, 2, 2}, {1, 2, 4, 4, 4}, {2, 4, 8, 8, 8}};

void parseStatements(const TypeAlignments &alignments) {
    parse_init();
    type_applyAlignments(alignments);
    lex_advance();
    while (lex_currentCode() != TOK_EOF) {
        int before = lex_currentCode();
        SymbolNode *symbolBefore = lex_currentSymbol();
        diag_resetStatementSeverity();
        if (before == TOK_TYPEDEF || before == TOK_STRUCT || decl_isTypeStart()) {
            decl_typeStatement();
        } else {
            expr_intConstValue(expr_comma());
            if (lex_currentCode() == TOK_SEMICOLON) lex_advance();
        }
        if (lex_currentCode() == before && lex_currentSymbol() == symbolBefore) lex_advance();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const TypeAlignments &alignments = kTargets[data[0] % (sizeof kTargets / sizeof kTargets[0])];
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    frontEndText_run(text, FrontEndTextOptions{}, [&] { parseStatements(alignments); });
    return 0;
}
