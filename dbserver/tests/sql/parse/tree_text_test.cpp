// SQL expressions as engine expression text, the form in which a left side
// is matched against the key expressions of the tags.
#include <string>

#include "base/text.h"
#include "catalog_setup.h"
#include "sql/lex/lexer.h"
#include "sql/parse/tree_text.h"
#include "sql_parse_support.h"

using namespace dbserver;

namespace {

// Turns the left side of a comparison into engine text by way of a full parse, and checks
// squeezeBlanks by itself. render wraps the expression in a SELECT and copies out the result
// before it releases the tree and the lexer's text. Its status starts at -1, so a failed parse
// cannot pass for a success.
struct Rendered {
    int32_t status = -1;
    std::string text;
};

// The text of the left side of "WHERE <left> = 1".
Rendered render(const std::string &left) {
    Rendered out;
    StmtObj *statement = parseText("SELECT * FROM T WHERE " + left + " = 1");
    EXPECT_NE(statement, nullptr) << left;
    if (!statement) return out;
    const Condition *where = static_cast<SelectStmt *>(statement->record)->where;
    out.status = exprToText(out.text, where->predicate->comparison->left);
    releaseStatement(statement);
    lexReleaseText();
    return out;
}

// Numbers keep their digits as typed, as in 2.50. A null text means that only the status is
// compared.
TEST(ExprTextTest, ExpressionsRenderAsTheEngineWritesThem) {
    struct Case {
        const char *sql;
        int32_t status;
        const char *text;
    };
    const Case cases[] = {
        {"A", 0, "A"},
        {"a + b", 0, "A+B"},
        {"A * 2 - B / 3", 0, "A*2-B/3"},
        {"T.A", 0, "T.A"},
        {"-(B+1)", 0, "- (B+1)"},
        {"-A", 0, "- A"},
        {"+A", 0, "+ A"},
        {"'abc'", 0, "\"abc\""},
        {"TRUE", 0, ".T."},
        {"FALSE", 0, ".F."},
        {"2.50", 0, "2.50"},
        {"42", 0, "42"},
        {"DATE('01/02/99')", STATUS_FAILURE, nullptr},
    };
    for (const Case &c : cases) {
        Rendered r = render(c.sql);
        EXPECT_EQ(r.status, c.status) << c.sql;
        if (c.text) {
            EXPECT_EQ(r.text, c.text) << c.sql;
        }
    }
}

TEST(ExprTextTest, BlanksOutsideQuotesAreSqueezedOut) {
    struct Case {
        const char *in;
        const char *out;
    };
    // In the fourth case the double quote ends the quoted part, so the blank before a goes, and
    // the last single quote opens a new one, so the blanks around + stay.
    const Case cases[] = {
        {"A + B", "A+B"},
        {" A +\"x y\" ", "A+\"x y\""},
        {"NAME + 'a b' + B", "NAME+'a b'+B"},
        {"'it\"s a' + B", "'it\"sa' + B"}, // either quote character toggles
        {"", ""},
    };
    for (const Case &c : cases) {
        // squeezeBlanks works in place and needs a writable copy.
        std::string text = c.in;
        squeezeBlanks(text.data());
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
}

} // namespace
