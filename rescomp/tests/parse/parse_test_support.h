// Helpers of the parser tests: a text run through the front end with the
// parser layer set up, expressions evaluated to their folded constant,
// typedef statements laid out and described, and the messages printed.
#ifndef RESCOMP_TESTS_PARSE_PARSE_TEST_SUPPORT_H
#define RESCOMP_TESTS_PARSE_PARSE_TEST_SUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "parse/type_nodes.h"

namespace parsetest {

struct Run {
    int status;
    std::string messages;
};

// Runs body over the text with the first token current; alignments, when
// given, replace the native ones first.
Run run(const std::string &text, const std::function<void()> &body,
        const rescomp::TypeAlignments *alignments = nullptr);

// One expression, evaluated as an initializer value is (expr_single, then
// made a folded constant).
struct Folded {
    int typeKind;     // the result's type
    int valueKind;    // the folded constant's value kind
    uint32_t bits;    // the low 32 bits of an integer value
    double real;      // a double value
    std::string rest; // tokens left after the expression, as "code code ..."
    std::string messages;
    int status;
};
Folded fold(const std::string &expression, const std::string &prelude = "");

// "size S align A; name@offset[:shift:width] ..." of every typedef named in
// `names`, after running the text's type statements.
struct Layout {
    std::string description;
    std::string messages;
};
Layout layout(const std::string &source, const std::vector<std::string> &names,
              const rescomp::TypeAlignments *alignments = nullptr);
std::string describeType(rescomp::TypeNode *type);

// The messages of running the text's type statements.
std::string declarationMessages(const std::string &source);

// The bytes a C program prints: compiled with gcc -m32 and the extra
// flags, then run. Empty with ok false when it does not compile or run.
struct CProgram {
    bool ok;
    std::string output;
    std::string diagnostics;
};
CProgram compileAndRunC(const std::string &program, const std::string &flags);
// Whether the C text compiles (gcc -m32 -fsyntax-only with the flags).
CProgram compileC(const std::string &program, const std::string &flags);

} // namespace parsetest

#endif
