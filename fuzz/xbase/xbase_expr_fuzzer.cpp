// Fuzz target: expression texts parsed over a table and evaluated for its
// record, as conditions and as keys. Parsing is bounded (length, nesting);
// nothing may crash or run away.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "xbase/xbase.h"

namespace {

// Builds the table on the first call and returns that same one on later calls. The settings are
// static as well, so they live as long as the table created with them.
XbaseTable *fixtureTable() {
    static XbaseSettings settings;
    static XbaseTable *table = [] {
        xbase_init(&settings);
        settings.exclusive = 1;
        char pattern[] = "/tmp/xbase-fuzz-expr-XXXXXX";
        char *dir = ::mkdtemp(pattern);
        std::string path = std::string(dir ? dir : "/tmp") + "/fixture";
        const XbaseFieldInfo fields[] = {{"NAME", 'C', 10, 0}, {"QTY", 'N', 8, 2},   {"DAY", 'D', 8, 0},
                                         {"FLAG", 'L', 1, 0},  {"NOTE", 'M', 10, 0}, {nullptr, 0, 0, 0}};
        XbaseTable *t = xbase_create(&settings, path.c_str(), fields, nullptr);
        // Without the table no input could be tested, so the run stops here at once.
        if (!t) std::abort();
        xbase_appendStart(t, 0);
        xbase_blankRecord(t);
        xbase_assignText(xbase_fieldByName(t, "NAME"), "Smith");
        xbase_assignText(xbase_fieldByName(t, "QTY"), "12.50");
        xbase_assignText(xbase_fieldByName(t, "DAY"), "19951231");
        xbase_assignText(xbase_fieldByName(t, "FLAG"), "T");
        xbase_append(t);
        return t;
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    XbaseTable *table = fixtureTable();
    // The input has no terminating zero, so it is copied into a string. The parser gets c_str()
    // and so sees the text only up to the first zero byte.
    std::string text(reinterpret_cast<const char *>(data), size);
    if (XbaseExpr *e = xbase_exprParse(table, text.c_str())) {
        const char *result = nullptr;
        xbase_exprEvaluate(e, &result);
        xbase_exprLength(e);
        xbase_exprDouble(e);
        // The truth value is asked for only when the expression's type is logical.
        if (xbase_exprType(e) == 'L') expr4true(e);
        // The table is kept between inputs, but each parsed expression is freed here so that
        // memory does not grow from run to run.
        xbase_exprFree(e);
    }
    return 0;
}
