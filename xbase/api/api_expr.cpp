// Parsing and evaluating expressions for callers.
#include <cstring>
#include <strings.h>

#include "api/api_support.h"
#include "core/errors.h"
#include "expr/evaluator.h"
#include "expr/parser.h"

using namespace xbase;

namespace {

// alias->field of other open tables reads their current record buffers.
class OpenTableRecords : public expr::ForeignRecords {
public:
    // Looks the table up by id on each call, so an expression keeps no pointer to another table;
    // null when no handle has that id.
    const uint8_t *recordOf(uint32_t handleId) override {
        XbaseTable *table = handleById(handleId);
        return table ? table->record.data() : nullptr;
    }
};

int errorCodeOf(expr::ParseError error) {
    switch (error) {
    case expr::ParseError::type:
        return XBASE_ERR_EXPR_TYPE;
    case expr::ParseError::limit:
        return XBASE_ERR_EXPR_LIMIT;
    default:
        return XBASE_ERR_EXPR;
    }
}

// Evaluates for the current record of the expression's table.
int evaluateExpr(XbaseExpr *e, expr::Value *value) {
    // The public calls rely on this check for a null expression, which is why they touch e only
    // after a status of 0.
    if (!e || !e->root) return XBASE_ERR_ARGUMENT;
    expr::EvalContext context;
    OpenTableRecords foreign;
    context.foreign = &foreign;
    if (e->table) {
        // The open flag is reached through the expression's own tableOpen, not through the table,
        // so it can be tested before the table pointer is followed. Moving the table reads above
        // this would break that.
        if (!e->tableOpen || !*e->tableOpen)
            return reportError(e->settings, XBASE_ERR_ARGUMENT, "expression of a closed table");
        XbaseTable *table = e->table;
        context.record = table->record.data();
        context.recno = table->recno;
        context.recordCount = table->dbf().recordCount();
    }
    expr::evaluate(*e->root, context, value);
    return 0;
}

} // namespace

extern "C" XbaseExpr *xbase_exprParse(XbaseTable *table, const char *text) {
    XbaseSettings *settings = table ? table->settings : nullptr;
    if (!text) {
        reportError(settings, XBASE_ERR_ARGUMENT, "no expression");
        return nullptr;
    }
    expr::ParseScope scope;
    scope.datePicture = datePictureOf(settings);
    if (table) {
        scope.fields = &table->dbf().fields();
        scope.alias = table->alias;
        // Resolves alias->field while parsing. The first other table whose alias matches, ignoring
        // case, decides: if it lacks the field the lookup fails, without trying a later table of
        // the same alias. The id is recorded, not a pointer, and recordOf uses it at evaluation.
        scope.foreign = [table](const std::string &alias, const std::string &field, uint32_t *handleId,
                                FieldDef *def) {
            for (XbaseTable *other : handlesOfSettings(table->settings)) {
                if (other == table || ::strcasecmp(other->alias.c_str(), alias.c_str()) != 0) continue;
                int i = other->dbf().fieldIndex(field);
                if (i < 0) return false;
                *handleId = other->id;
                *def = other->dbf().fields()[size_t(i)];
                return true;
            }
            return false;
        };
    }
    // Copies at most one character beyond the limit, so an overlong text still arrives as too long
    // without being read to its end.
    std::string source(text, strnlen(text, expr::kMaxExpressionLength + 1));
    expr::ParseResult parsed = expr::parseExpression(source, scope);
    if (!parsed.root) {
        std::string where = "at " + std::to_string(parsed.position) + ": " + parsed.message;
        reportError(settings, errorCodeOf(parsed.error), source.substr(0, 200), where);
        return nullptr;
    }
    XbaseExpr *e = new XbaseExpr();
    // owned marks an expression the caller must free, while root is what evaluation uses;
    // xbase_exprFree leaves an expression without owned alone.
    e->owned = std::move(parsed.root);
    e->root = e->owned.get();
    e->table = table;
    if (table) e->tableOpen = table->open;
    e->settings = settings;
    return e;
}

// Returns the text's length, or an error status with *result set to "". The text lives in the
// expression, so the pointer holds only until the next evaluation or the free; copy it to keep it
// longer.
extern "C" int xbase_exprEvaluate(XbaseExpr *e, const char **result) {
    if (result) *result = "";
    expr::Value value;
    int status = evaluateExpr(e, &value);
    if (status != 0) return status;
    e->result = expr::textForm(value, e->root->shape);
    if (result) *result = e->result.c_str();
    return int(e->result.size());
}

extern "C" int xbase_exprLength(XbaseExpr *e) {
    if (!e || !e->root) return XBASE_ERR_ARGUMENT;
    // A date's text is always 8 characters, so its shape's width is not consulted.
    return e->root->shape.type == expr::ValueType::date ? 8 : e->root->shape.width;
}

extern "C" int xbase_exprType(XbaseExpr *e) {
    if (!e || !e->root) return 0;
    // The enumerators' values serve as the type letters themselves, so changing them would change
    // what callers receive.
    return static_cast<char>(e->root->shape.type);
}

// Dates give their Julian day number. Errors and values of other types give 0, which a caller
// can't tell from a numeric 0.
extern "C" double xbase_exprDouble(XbaseExpr *e) {
    expr::Value value;
    if (evaluateExpr(e, &value) != 0) return 0;
    if (value.type == expr::ValueType::numeric) return value.number;
    if (value.type == expr::ValueType::date) return value.julian;
    return 0;
}

extern "C" int expr4true(XbaseExpr *e) {
    if (!e || !e->root) return XBASE_ERR_ARGUMENT;
    // The type is known from parsing, so a non-logical expression is refused before any record is
    // read.
    if (e->root->shape.type != expr::ValueType::logical)
        return reportError(e->settings, XBASE_ERR_EXPR_TYPE, "expression is not logical");
    expr::Value value;
    int status = evaluateExpr(e, &value);
    if (status != 0) return status;
    return value.logical ? 1 : 0;
}

extern "C" void xbase_exprFree(XbaseExpr *e) {
    // Expressions owned by a tag are freed with it.
    if (e && e->owned) delete e;
}
