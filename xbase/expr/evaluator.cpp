// Tree-walking evaluation of expressions.
#include "expr/evaluator.h"

#include <cmath>
#include <cstring>

#include "expr/functions.h"

namespace xbase::expr {
namespace {

// Computes an expression's value by recursing over its node tree: evaluate gets the operands
// first, then hands them to the comparison or arithmetic helper or to the function's own eval.
// Types are not checked again here; the code relies on the shapes fixed at parse time. A failure
// sets context.error and still leaves a usable value in out, so evaluation runs on to the end.
// Nothing here clears the error, so it must be 0 beforehand to mean anything afterwards.
int compareNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

bool compareResult(Op op, int order) {
    switch (op) {
    case Op::equal:
    case Op::exactEqual:
        return order == 0;
    case Op::notEqual:
        return order != 0;
    case Op::less:
        return order < 0;
    case Op::greater:
        return order > 0;
    case Op::lessEqual:
        return order <= 0;
    case Op::greaterEqual:
        return order >= 0;
    default:
        return false;
    }
}

void evalComparison(const Node &node, const Value &left, const Value &right, Value *out) {
    out->type = ValueType::logical;
    int order = 0;
    if (node.op == Op::contains) {
        // The left operand is the text looked for inside the right one; an empty left text is
        // found in any right text.
        out->logical = right.text.find(left.text) != std::string::npos;
        return;
    }
    // Only the left type is looked at, so both operands must already have the same type.
    switch (left.type) {
    case ValueType::character:
        order = compareStrings(left.text, right.text, node.op == Op::exactEqual);
        break;
    case ValueType::numeric:
        order = compareNumbers(left.number, right.number);
        break;
    case ValueType::date:
        order = compareNumbers(left.julian, right.julian);
        break;
    case ValueType::logical:
        order = int(left.logical) - int(right.logical);
        break;
    }
    out->logical = compareResult(node.op, order);
}

void evalArithmetic(const Node &node, Value &left, const Value &right, EvalContext &context, Value *out) {
    if (left.type == ValueType::character) {
        out->type = ValueType::character;
        if (node.op == Op::add) {
            out->text = left.text + right.text;
        } else { // '-' moves the left operand's trailing blanks to the end
            // For "AB  " - "C", keep is 2 and the result is "ABC  ", as long as both operands
            // together. An all-blank left operand keeps nothing in front.
            size_t keep = left.text.find_last_not_of(' ');
            keep = keep == std::string::npos ? 0 : keep + 1;
            out->text = left.text.substr(0, keep) + right.text;
            out->text.append(left.text.size() - keep, ' ');
        }
        return;
    }
    if (left.type == ValueType::date || right.type == ValueType::date) {
        double l = left.type == ValueType::date ? left.julian : left.number;
        double r = right.type == ValueType::date ? right.julian : right.number;
        // The node's shape tells date - date from a date moved by a number of days. A blank on
        // either side gives 0 instead of a huge day count.
        if (node.shape.type == ValueType::numeric) { // date - date
            out->type = ValueType::numeric;
            out->number = (left.julian == 0 || right.julian == 0) ? 0 : l - r;
            return;
        }
        out->type = ValueType::date;
        double day = node.op == Op::add ? l + r : l - r;
        bool blank = (left.type == ValueType::date && left.julian == 0) ||
                     (right.type == ValueType::date && right.julian == 0);
        // A blank date stays blank whatever is added. A day outside 1 to 5373484 (9999-12-31) also
        // becomes blank, which keeps the cast in range.
        out->julian = (blank || day < 1 || day > 5373484) ? 0 : int32_t(day);
        return;
    }
    out->type = ValueType::numeric;
    double l = left.number, r = right.number;
    switch (node.op) {
    case Op::add:
        out->number = l + r;
        break;
    case Op::subtract:
        out->number = l - r;
        break;
    case Op::multiply:
        out->number = l * r;
        break;
    case Op::divide:
        if (r == 0) {
            out->number = 0;
            context.error = -1;
        } else {
            out->number = l / r;
        }
        break;
    case Op::modulo:
        out->number = r == 0 ? 0 : std::fmod(l, r);
        if (r == 0) context.error = -1;
        break;
    case Op::power:
        out->number = std::pow(l, r);
        break;
    default:
        out->number = 0;
        break;
    }
    // Catches what the operators above let through, such as an overflowing product or a negative
    // number raised to a fraction, so that no infinity or NaN leaves this function.
    if (!std::isfinite(out->number)) {
        out->number = 0;
        context.error = -1;
    }
}

} // namespace

// Without exact, the right text sets how far to compare: "Smith" against "Sm" is equal, but "Sm"
// against "Smith" is less. With exact, the lengths must agree too, so even trailing blanks count.
int compareStrings(const std::string &left, const std::string &right, bool exact) {
    size_t common = left.size() < right.size() ? left.size() : right.size();
    int order = std::memcmp(left.data(), right.data(), common);
    if (order != 0) return order < 0 ? -1 : 1;
    if (exact) return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
    if (right.size() <= left.size()) return 0;
    // The left text counts as padded with blanks here, so "Sm" equals "Sm  ". The first other
    // character on the right decides: one above a blank makes left the smaller, one below it the
    // larger.
    for (size_t i = common; i < right.size(); ++i)
        if (right[i] != ' ') return static_cast<unsigned char>(right[i]) > ' ' ? -1 : 1;
    return 0;
}

void evaluate(const Node &node, EvalContext &context, Value *out) {
    switch (node.kind) {
    case NodeKind::constant:
        *out = node.constant;
        return;
    case NodeKind::field: {
        if (!context.record) {
            *out = Value();
            out->type = node.shape.type;
            out->text.assign(size_t(node.shape.width), ' ');
            return;
        }
        fieldValue(node.field, context.record, out);
        return;
    }
    case NodeKind::foreignField: {
        const uint8_t *record = context.foreign ? context.foreign->recordOf(node.handleId) : nullptr;
        if (!record) {
            // Unlike a missing own record, this is an error. out may still hold an earlier
            // operand's result, so its members are reset one by one.
            context.error = -1;
            out->type = node.shape.type;
            out->text.assign(size_t(node.shape.width), ' ');
            out->number = 0;
            out->julian = 0;
            out->logical = false;
            return;
        }
        fieldValue(node.field, record, out);
        return;
    }
    case NodeKind::unary: {
        evaluate(*node.args[0], context, out);
        if (node.op == Op::logicalNot)
            out->logical = !out->logical;
        else if (node.op == Op::negate)
            out->number = -out->number;
        return;
    }
    case NodeKind::binary: {
        if (node.op == Op::logicalAnd || node.op == Op::logicalOr) {
            evaluate(*node.args[0], context, out);
            // A decided left side skips the right one, so a division by zero there sets no error.
            // Otherwise the right value alone is the result.
            bool decided = node.op == Op::logicalAnd ? !out->logical : out->logical;
            if (decided) return;
            evaluate(*node.args[1], context, out);
            return;
        }
        Value left, right;
        evaluate(*node.args[0], context, &left);
        evaluate(*node.args[1], context, &right);
        switch (node.op) {
        case Op::equal:
        case Op::exactEqual:
        case Op::notEqual:
        case Op::less:
        case Op::greater:
        case Op::lessEqual:
        case Op::greaterEqual:
        case Op::contains:
            evalComparison(node, left, right, out);
            return;
        default:
            evalArithmetic(node, left, right, context, out);
            return;
        }
    }
    case NodeKind::function: {
        if (node.function->lazyArgs) {
            // A lazy function gets null for its values and has to work from the node's arguments
            // itself.
            node.function->eval(node, nullptr, context, out);
            return;
        }
        Value args[3];
        size_t n = node.args.size();
        // Arguments not given stay default Values. The bound of 3 matches the array, so the two
        // must change together.
        for (size_t i = 0; i < n && i < 3; ++i) evaluate(*node.args[i], context, &args[i]);
        node.function->eval(node, args, context, out);
        return;
    }
    }
}

} // namespace xbase::expr
