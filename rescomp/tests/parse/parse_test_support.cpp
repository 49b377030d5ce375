// Helpers of the parser tests; see parse_test_support.h.
#include "parse_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "base/diagnostics.h"
#include "driver/front_end_text.h"
#include "lex/symbol_table.h"
#include "lex/token_stream.h"
#include "parse/constant_fold.h"
#include "parse/declarations.h"
#include "parse/expr_parser.h"
#include "parse/parse_lifecycle.h"
#include "parse/type_layout.h"
#include "support/message_buffer.h"

using namespace rescomp;

namespace parsetest {

namespace {

// Runs snippets of the resource language through the front end, and C programs through gcc, and
// returns plain results the tests can compare. fold() and layout() both go through run(), which
// sets up the parser, makes the first token current and calls their body; the body copies what it
// needs into strings and numbers before the front end returns. Messages are collected from the
// message buffer afterwards. The two C helpers work in a scratch directory and read their result
// files before removing it.
std::string printed() {
    const char *text = messageBufferText();
    return text ? text : "";
}

// Lets fold() tell the declarations of a prelude from the expression after them, so each prelude
// statement must begin with typedef or struct.
bool startsTypeStatement() {
    int code = lex_currentCode();
    return code == TOK_TYPEDEF || code == TOK_STRUCT;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh directory for one C program.
std::string scratchDirectory() {
    // A writable array is needed because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/parse_test_XXXXXX";
    const char *made = mkdtemp(pattern);
    return made ? made : "/tmp";
}

} // namespace

Run run(const std::string &text, const std::function<void()> &body, const TypeAlignments *alignments) {
    FrontEndTextOptions options;
    int status = frontEndText_run(text, options, [&] {
        parse_init();
        // Applied before the first token is read, so the whole body is parsed under these
        // alignments; null leaves those in force after parse_init().
        if (alignments) type_applyAlignments(*alignments);
        lex_advance();
        body();
    });
    return {status, printed()};
}

Folded fold(const std::string &expression, const std::string &prelude) {
    Folded folded{};
    Run result = run(prelude.empty() ? expression : prelude + " " + expression, [&] {
        while (startsTypeStatement()) decl_typeStatement();
        diag_resetStatementSeverity();
        ExprNode *value = expr_requireConstant(expr_single());
        // -1 marks a value that has no type node.
        folded.typeKind = value->type ? value->type->kind : -1;
        folded.valueKind = value->valueKind;
        // Taken from ul whatever the kind; for a double, real is the field to read, and it stays
        // 0.0 for other kinds.
        folded.bits = value->value.ul;
        folded.real = value->valueKind == KIND_DOUBLE ? value->value.d : 0.0;
        // Records the codes of the tokens the expression left unread, separated by spaces; an
        // empty rest means that all the input was consumed.
        while (lex_currentCode() != TOK_EOF) {
            if (!folded.rest.empty()) folded.rest += ' ';
            folded.rest += std::to_string(lex_currentCode());
            lex_advance();
        }
    });
    folded.messages = result.messages;
    folded.status = result.status;
    return folded;
}

std::string describeType(TypeNode *type) {
    if (type == nullptr) return "none";
    // The error type is one shared object, recognised by its address before its size is asked for.
    if (type == &type_error) return "error";
    std::string out =
        "size " + std::to_string(type_sizeOf(type)) + " align " + std::to_string(type_alignOf(type));
    if (type->kind != KIND_STRUCT) return out;
    for (const MemberNode *member = type->members; member; member = member->next) {
        out += "; ";
        out += member->name ? member->name->name : "?";
        out += "@" + std::to_string(member->offset);
        const TypeNode *memberType = member->type;
        // Bit fields add their shift and count after the offset, so a shift of 0 and a count of 4
        // at offset 0 print as "a@0:0:4".
        if (memberType && (memberType->kind == KIND_BITFIELD16 || memberType->kind == KIND_BITFIELD32))
            out += ":" + std::to_string(memberType->bitShift) + ":" + std::to_string(memberType->count);
        if (memberType == &type_error) out += " error";
        // Constants print as kind and value, the value read as signed: 0xFFFFFFFF appears as -1.
        if (member->isConstant && member->constant)
            out += "=" + std::to_string(member->constant->valueKind) + "/" +
                   std::to_string(static_cast<int32_t>(member->constant->value.ul));
    }
    return out;
}

Layout layout(const std::string &source, const std::vector<std::string> &names,
              const TypeAlignments *alignments) {
    Layout result;
    Run ran = run(
        source,
        [&] {
            while (lex_currentCode() != TOK_EOF) {
                diag_resetStatementSeverity();
                decl_typeStatement();
            }
            // Names are looked up only after the whole source is parsed, and still inside the
            // body. Descriptions are joined with " | " in the order of names, and an unknown name
            // yields "undeclared".
            for (const std::string &name : names) {
                SymbolNode *symbol = symtab_find(name.c_str());
                if (!result.description.empty()) result.description += " | ";
                result.description += name + ": ";
                if (!symbol || !symbol->decl)
                    result.description += "undeclared";
                else
                    result.description += describeType(symbol->decl->type);
            }
        },
        alignments);
    result.messages = ran.messages;
    return result;
}

std::string declarationMessages(const std::string &source) { return layout(source, {}).messages; }

CProgram compileAndRunC(const std::string &program, const std::string &flags) {
    std::string dir = scratchDirectory();
    std::string source = dir + "/program.c";
    std::ofstream(source) << program;
    // Only gcc's error stream is captured in diag; what the program itself prints goes to a
    // separate file.
    std::string command = "gcc -m32 " + flags + " -o " + dir + "/program " + source + " 2> " + dir + "/diag";
    CProgram result{false, "", ""};
    if (std::system(command.c_str()) == 0) {
        std::string runIt = dir + "/program > " + dir + "/out";
        // ok needs both a successful build and exit status 0 from the program. Output is kept even
        // when the program fails, and stays empty when the build does.
        result.ok = std::system(runIt.c_str()) == 0;
        result.output = readFile(dir + "/out");
    }
    result.diagnostics = readFile(dir + "/diag");
    std::system(("rm -rf " + dir).c_str());
    return result;
}

CProgram compileC(const std::string &program, const std::string &flags) {
    std::string dir = scratchDirectory();
    std::string source = dir + "/program.c";
    std::ofstream(source) << program;
    // With -fsyntax-only nothing is linked or run, yet static assertions are still evaluated, so
    // ok tells whether they hold.
    std::string command = "gcc -m32 -fsyntax-only " + flags + " " + source + " 2> " + dir + "/diag";
    CProgram result{std::system(command.c_str()) == 0, "", ""};
    result.diagnostics = readFile(dir + "/diag");
    std::system(("rm -rf " + dir).c_str());
    return result;
}

} // namespace parsetest
