// The function table of the expression language.
#include "expr/functions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "date/date_picture.h"
#include "date/julian.h"
#include "expr/evaluator.h"

namespace xbase::expr {
namespace {

// Implements the built-in functions as table rows that pair a typing callback with an evaluation
// callback. findFunction turns a name into a row. The row's typing callback checks the argument
// shapes and stores the result shape in the node, and its evaluation callback later computes the
// value from the evaluated arguments. Typing has to come first, because STR, SPACE and REPLICATE
// read the stored width while evaluating. Most evaluation callbacks receive ready values, but IIF
// calls back into evaluate for its own arguments. Argument values may be moved from or changed in
// place, so they must belong to the call.
bool isType(const Node &n, ValueType t) { return n.shape.type == t; }

// The value of a constant numeric argument, or `fallback` when it is not one.
int constantInt(const Node &node, size_t i, int fallback) {
    // An omitted optional argument takes the same fallback as one whose value is not known until
    // evaluation.
    if (i >= node.args.size()) return fallback;
    const Node &a = *node.args[i];
    if (a.kind != NodeKind::constant || a.shape.type != ValueType::numeric) return fallback;
    double v = a.constant.number;
    // The limits come before the cast because converting a double outside the range of int is
    // undefined. Within them the fraction is cut off, so 2.9 gives 2, while 1e12 gives 1000000.
    if (v < -1e6) return -1000000;
    if (v > 1e6) return 1000000;
    return int(v);
}

// Accepts a constant of any type, unlike constantInt, so callers test for a numeric argument
// separately.
bool isConstantArg(const Node &node, size_t i) {
    return i < node.args.size() && node.args[i]->kind == NodeKind::constant;
}

// Returns false every time, so a typing callback can set its message and reject the node in one
// return statement.
bool fail(std::string *error, const char *text) {
    *error = text;
    return false;
}

// Character widths are forced into 0 to kMaxWidth here, so callers may pass a computed width.
// numeric() below stores its width unchanged.
Shape character(int width) { return Shape{ValueType::character, std::clamp(width, 0, kMaxWidth), 0}; }
Shape numeric(int width, int decimals) { return Shape{ValueType::numeric, width, decimals}; }

void setText(Value *out, std::string text) {
    out->type = ValueType::character;
    out->text = std::move(text);
}
void setNumber(Value *out, double v) {
    out->type = ValueType::numeric;
    out->number = v;
}
void setLogical(Value *out, bool v) {
    out->type = ValueType::logical;
    out->logical = v;
}
// Negative day numbers are stored as 0, the value that evalEmpty treats as an empty date and that
// the date part functions answer with 0.
void setDate(Value *out, int32_t julian) {
    out->type = ValueType::date;
    out->julian = julian < 0 ? 0 : julian;
}

// Turns a count from an expression into a size between 0 and limit. The negated test also sends
// NaN to 0, and both checks precede the cast, which is undefined for values size_t cannot hold.
// With limit 10, -3 gives 0, 4.7 gives 4 and 99 gives 10.
size_t clampCount(double v, size_t limit) {
    if (!(v > 0)) return 0;
    if (v > double(limit)) return limit;
    return size_t(v);
}

// ---- typing ----

bool typeLogicalNoArgs(Node &n, std::string *) {
    n.shape = Shape{ValueType::logical, 1, 0};
    return true;
}
bool typeRecordNumber(Node &n, std::string *) {
    n.shape = numeric(10, 0);
    return true;
}
bool typeStr(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::numeric)) return fail(e, "STR() needs a number");
    // The width and decimals arguments are optional, so the loop checks just those that are
    // present.
    for (size_t i = 1; i < n.args.size(); ++i)
        if (!isType(*n.args[i], ValueType::numeric)) return fail(e, "STR() width and decimals are numbers");
    // Without a width argument the result is 10 wide. A width that is not constant reserves 20,
    // and evalStr then keeps the requested width within that.
    int width = constantInt(n, 1, n.args.size() > 1 ? 20 : 10);
    if (width < 1 || width > 255) return fail(e, "STR() width out of range");
    n.shape = character(width);
    return true;
}
// The argument's width serves as an upper bound: changing case keeps the length and trimming can
// only shorten the text, so the value may be shorter than the shape says.
bool typeSameString(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character)) return fail(e, "function needs a character argument");
    n.shape = character(n.args[0]->shape.width);
    return true;
}
bool typeSubstr(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character) || !isType(*n.args[1], ValueType::numeric) ||
        (n.args.size() > 2 && !isType(*n.args[2], ValueType::numeric)))
        return fail(e, "SUBSTR() needs text, start and length");
    int width = n.args[0]->shape.width;
    int start = constantInt(n, 1, 1);
    // Only a constant start can narrow the result. For text 10 wide and start 4, 10 - 4 + 1 leaves
    // 7; a start past the end leaves 0. A start of 1 or less keeps the full width, as evalSubstr
    // then begins at the first character.
    if (isConstantArg(n, 1) && start > 1) width = std::max(0, width - start + 1);
    // A constant length narrows it further: 7 remaining characters with length 3 give 3, and a
    // negative length gives 0. A length computed from the record leaves the width at its upper
    // bound.
    if (n.args.size() > 2 && isConstantArg(n, 2))
        width = std::min(width, std::max(0, constantInt(n, 2, width)));
    n.shape = character(width);
    return true;
}
bool typeLeftRight(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character) || !isType(*n.args[1], ValueType::numeric))
        return fail(e, "LEFT() and RIGHT() need text and a count");
    int width = n.args[0]->shape.width;
    // A constant count larger than the text cannot widen it: with text 10 wide, 4 gives 4 and 20
    // gives 10. A count that is not constant keeps the full width.
    if (isConstantArg(n, 1)) width = std::clamp(constantInt(n, 1, width), 0, width);
    n.shape = character(width);
    return true;
}
bool typeDtos(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::date)) return fail(e, "DTOS() needs a date");
    n.shape = character(8);
    return true;
}
bool typeDtoc(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::date)) return fail(e, "DTOC() needs a date");
    // The width is measured by formatting with the node's own date picture, the same one evalDtoc
    // uses. The picture must therefore be set on the node before typing.
    n.shape = character(int(formatDate("", n.datePicture).size()));
    return true;
}
bool typeCtod(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character)) return fail(e, "CTOD() needs text");
    n.shape = Shape{ValueType::date, 8, 0};
    return true;
}
bool typeVal(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character)) return fail(e, "VAL() needs text");
    n.shape = numeric(20, 2);
    return true;
}
bool typeIif(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::logical)) return fail(e, "IIF() needs a logical condition");
    const Shape &a = n.args[1]->shape, &b = n.args[2]->shape;
    if (a.type != b.type) return fail(e, "IIF() branches differ in type");
    // The branch is chosen for each evaluation, so the shape has to hold either one. Branches of
    // width 5 with 0 decimals and width 4 with 2 decimals give width 5 with 2 decimals.
    n.shape = Shape{a.type, std::max(a.width, b.width), std::max(a.decimals, b.decimals)};
    return true;
}
bool typeLen(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character)) return fail(e, "LEN() needs text");
    n.shape = numeric(5, 0);
    return true;
}
bool typeSpace(Node &n, std::string *e) {
    // The count must be constant because it becomes the width of the result, which is fixed at
    // typing. evalSpace then works from that width alone.
    if (!isType(*n.args[0], ValueType::numeric) || !isConstantArg(n, 0))
        return fail(e, "SPACE() needs a constant count");
    int count = constantInt(n, 0, 0);
    if (count < 0 || count > kMaxWidth) return fail(e, "SPACE() count out of range");
    n.shape = character(count);
    return true;
}
bool typeReplicate(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character) || !isType(*n.args[1], ValueType::numeric) ||
        !isConstantArg(n, 1))
        return fail(e, "REPLICATE() needs text and a constant count");
    // The product is formed in long long, since a width times a count of up to 1000000 can exceed
    // int. A negative count is taken as 0 and gives an empty result.
    long long width = (long long)n.args[0]->shape.width * std::max(0, constantInt(n, 1, 0));
    if (width > kMaxWidth) return fail(e, "REPLICATE() result too long");
    n.shape = character(int(width));
    return true;
}
bool typeAt(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::character) || !isType(*n.args[1], ValueType::character))
        return fail(e, "AT() needs two texts");
    n.shape = numeric(5, 0);
    return true;
}
bool typeDatePart(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::date)) return fail(e, "function needs a date");
    // The test uses the name in the table row, so it also holds when the expression used a short
    // form. The node's function pointer must be set before typing.
    n.shape = numeric(std::strcmp(n.function->name, "YEAR") == 0 ? 4 : 2, 0);
    return true;
}
bool typeNumberSame(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::numeric)) return fail(e, "function needs a number");
    n.shape = n.args[0]->shape;
    // INT drops the decimals but keeps the argument's width; ABS keeps the whole shape.
    if (std::strcmp(n.function->name, "INT") == 0) n.shape.decimals = 0;
    return true;
}
bool typeRound(Node &n, std::string *e) {
    if (!isType(*n.args[0], ValueType::numeric) || !isType(*n.args[1], ValueType::numeric))
        return fail(e, "ROUND() needs two numbers");
    n.shape = n.args[0]->shape;
    // A constant number of places becomes the decimals of the result, limited to 0 to 15. ROUND(x,
    // -2) thus has 0 decimals, while evalRound still rounds to hundreds. If the places are not
    // constant, the argument's decimals stay.
    n.shape.decimals = std::clamp(constantInt(n, 1, n.shape.decimals), 0, 15);
    return true;
}
bool typeMinMax(Node &n, std::string *e) {
    const Shape &a = n.args[0]->shape, &b = n.args[1]->shape;
    if (a.type != b.type || a.type == ValueType::logical)
        return fail(e, "MIN() and MAX() need two values of one type");
    n.shape = Shape{a.type, std::max(a.width, b.width), std::max(a.decimals, b.decimals)};
    return true;
}
bool typeEmpty(Node &n, std::string *) {
    n.shape = Shape{ValueType::logical, 1, 0};
    return true;
}

// ---- evaluation ----

void evalDeleted(const Node &, Value *, EvalContext &c, Value *out) {
    // The first byte of a record holds its deletion mark. With no current record the result is
    // false.
    setLogical(out, c.record && c.record[0] == '*');
}
void evalRecno(const Node &, Value *, EvalContext &c, Value *out) { setNumber(out, c.recno); }
void evalReccount(const Node &, Value *, EvalContext &c, Value *out) { setNumber(out, c.recordCount); }
void evalStr(const Node &n, Value *a, EvalContext &, Value *out) {
    int width = n.shape.width;
    int decimals = n.args.size() > 2 ? int(std::clamp(a[2].number, 0.0, 15.0)) : 0;
    if (n.args.size() > 1 && !isConstantArg(n, 1)) {
        // The width is known only now, so it is kept between 1 and the width reserved by typeStr.
        // That width is at least 1, which std::clamp needs for its bounds to be in order.
        int asked = int(std::clamp(a[1].number, 1.0, double(width)));
        std::string text = formatNumber(a[0].number, asked, decimals);
        setText(out, text);
        return;
    }
    // Leaves room for a digit and the decimal point: width 5 with 4 decimals is formatted with 3.
    // Widths of 1 and 2 get no decimals.
    if (decimals > width - 2) decimals = std::max(0, width - 2);
    setText(out, formatNumber(a[0].number, width, decimals));
}
void evalUpper(const Node &, Value *a, EvalContext &, Value *out) {
    setText(out, std::move(a[0].text));
    // The cast to unsigned char is needed because toupper is undefined for negative char values
    // other than EOF, and bytes above 127 may be negative.
    for (char &ch : out->text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
}
void evalLower(const Node &, Value *a, EvalContext &, Value *out) {
    setText(out, std::move(a[0].text));
    for (char &ch : out->text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
}
void evalTrim(const Node &, Value *a, EvalContext &, Value *out) {
    size_t end = a[0].text.find_last_not_of(' ');
    // Text made up of blanks alone has no last nonblank character and becomes empty.
    a[0].text.resize(end == std::string::npos ? 0 : end + 1);
    setText(out, std::move(a[0].text));
}
void evalLtrim(const Node &, Value *a, EvalContext &, Value *out) {
    size_t start = a[0].text.find_first_not_of(' ');
    setText(out, start == std::string::npos ? std::string() : a[0].text.substr(start));
}
void evalAlltrim(const Node &n, Value *a, EvalContext &c, Value *out) {
    evalTrim(n, a, c, out);
    // evalTrim has moved the text into out, so it goes back into the argument for evalLtrim to
    // read. The text "  ab  " becomes "  ab" and then "ab".
    a[0].text = std::move(out->text);
    evalLtrim(n, a, c, out);
}
void evalSubstr(const Node &n, Value *a, EvalContext &, Value *out) {
    const std::string &s = a[0].text;
    double startValue = a[1].number;
    // Positions count from 1 in the language and from 0 in std::string. SUBSTR("ABCDEF", 3, 2)
    // starts at index 2 and gives "CD". A start below 1 is treated as 1 and does not shorten the
    // count.
    size_t start = startValue < 1 ? 0 : clampCount(startValue - 1, s.size());
    size_t count = n.args.size() > 2 ? clampCount(a[2].number, s.size()) : s.size();
    setText(out, start >= s.size() ? std::string() : s.substr(start, count));
}
void evalLeft(const Node &, Value *a, EvalContext &, Value *out) {
    setText(out, a[0].text.substr(0, clampCount(a[1].number, a[0].text.size())));
}
void evalRight(const Node &, Value *a, EvalContext &, Value *out) {
    size_t n = clampCount(a[1].number, a[0].text.size());
    // The count was limited to the text's length, so this subtraction cannot wrap around.
    setText(out, a[0].text.substr(a[0].text.size() - n));
}
void evalDtos(const Node &, Value *a, EvalContext &, Value *out) {
    setText(out, dateTextFromJulian(a[0].julian));
}
void evalDtoc(const Node &n, Value *a, EvalContext &, Value *out) {
    setText(out, formatDate(dateTextFromJulian(a[0].julian), n.datePicture));
}
void evalCtod(const Node &n, Value *a, EvalContext &, Value *out) {
    std::string date;
    // Text that does not parse is replaced by eight blanks, so it goes through the same conversion
    // as a blank date and raises no error.
    if (!parseDate(a[0].text, n.datePicture, &date)) date.assign(8, ' ');
    setDate(out, julianFromDateText(date));
}
void evalStod(const Node &, Value *a, EvalContext &, Value *out) {
    setDate(out, julianFromDateText(a[0].text));
}
void evalVal(const Node &, Value *a, EvalContext &, Value *out) {
    // The leading number of the text; VAL("12abc") is 12.
    const std::string &s = a[0].text;
    size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) {
        setNumber(out, 0);
        return;
    }
    // Scans an optional sign, digits, and a point with more digits. There is no exponent, so "1e5"
    // yields 1 and " -3.5kg" yields -3.5.
    size_t j = i;
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    }
    bool ok = false;
    double v = parseNumber(std::string_view(s).substr(i, j - i), &ok);
    setNumber(out, ok ? v : 0);
}
// Evaluates the condition and then just the chosen branch; the other is never computed. This is
// why its row sets lazyArgs and the args parameter goes unused.
void evalIif(const Node &n, Value *, EvalContext &c, Value *out) {
    Value condition;
    evaluate(*n.args[0], c, &condition);
    evaluate(*n.args[condition.logical ? 1 : 2], c, out);
}
void evalLen(const Node &, Value *a, EvalContext &, Value *out) { setNumber(out, double(a[0].text.size())); }
void evalSpace(const Node &n, Value *, EvalContext &, Value *out) {
    setText(out, std::string(size_t(n.shape.width), ' '));
}
void evalReplicate(const Node &n, Value *a, EvalContext &, Value *out) {
    std::string text;
    size_t count = clampCount(a[1].number, size_t(kMaxWidth));
    // Stops before a copy that would exceed the width fixed by typeReplicate, so the result never
    // outgrows its shape.
    for (size_t i = 0; i < count && text.size() + a[0].text.size() <= size_t(n.shape.width); ++i)
        text += a[0].text;
    setText(out, std::move(text));
}
void evalAt(const Node &, Value *a, EvalContext &, Value *out) {
    // The first argument is searched for in the second: AT("B", "ABC") is 2. Empty search text is
    // handled apart because find would report a match at index 0, giving 1 instead of 0.
    size_t p = a[0].text.empty() ? std::string::npos : a[1].text.find(a[0].text);
    setNumber(out, p == std::string::npos ? 0 : double(p + 1));
}
void evalYear(const Node &, Value *a, EvalContext &, Value *out) {
    int y = 0, m = 0, d = 0;
    // An empty date skips the conversion and leaves the year at 0. evalMonth and evalDay do the
    // same.
    if (a[0].julian > 0) ymdFromJulian(a[0].julian, &y, &m, &d);
    setNumber(out, y);
}
void evalMonth(const Node &, Value *a, EvalContext &, Value *out) {
    int y = 0, m = 0, d = 0;
    if (a[0].julian > 0) ymdFromJulian(a[0].julian, &y, &m, &d);
    setNumber(out, m);
}
void evalDay(const Node &, Value *a, EvalContext &, Value *out) {
    int y = 0, m = 0, d = 0;
    if (a[0].julian > 0) ymdFromJulian(a[0].julian, &y, &m, &d);
    setNumber(out, d);
}
void evalInt(const Node &, Value *a, EvalContext &, Value *out) { setNumber(out, std::trunc(a[0].number)); }
void evalAbs(const Node &, Value *a, EvalContext &, Value *out) { setNumber(out, std::fabs(a[0].number)); }
void evalRound(const Node &, Value *a, EvalContext &, Value *out) {
    double scale = std::pow(10.0, std::clamp(a[1].number, -15.0, 15.0));
    double v = a[0].number * scale;
    // Rounds halves away from zero by working on the magnitude, so -2.5 becomes -3. The small
    // extra term makes up for binary fractions: 1.005 * 100 comes out just below 100.5, yet
    // ROUND(1.005, 2) gives 1.01.
    v = v < 0 ? -std::floor(-v + 0.5 + 1e-9) : std::floor(v + 0.5 + 1e-9);
    setNumber(out, v / scale);
}
// Gives a negative, zero or positive order for two values of one type. It looks at the type of a
// alone, relying on typeMinMax having rejected mixed types. Text is compared in exact mode. On a
// tie both evalMin and evalMax keep the first argument.
int orderOf(const Value &a, const Value &b) {
    switch (a.type) {
    case ValueType::character:
        return compareStrings(a.text, b.text, true);
    case ValueType::numeric:
        return a.number < b.number ? -1 : a.number > b.number;
    case ValueType::date:
        return a.julian < b.julian ? -1 : a.julian > b.julian;
    case ValueType::logical:
        return int(a.logical) - int(b.logical);
    }
    return 0;
}
void evalMin(const Node &, Value *a, EvalContext &, Value *out) {
    *out = orderOf(a[0], a[1]) <= 0 ? a[0] : a[1];
}
void evalMax(const Node &, Value *a, EvalContext &, Value *out) {
    *out = orderOf(a[0], a[1]) >= 0 ? a[0] : a[1];
}
void evalEmpty(const Node &, Value *a, EvalContext &, Value *out) {
    bool empty = false;
    switch (a[0].type) {
    case ValueType::character:
        // Text counts as empty when it has no characters or only blanks; a tab or other character
        // makes it nonempty.
        empty = a[0].text.find_first_not_of(' ') == std::string::npos;
        break;
    case ValueType::numeric:
        empty = a[0].number == 0;
        break;
    case ValueType::date:
        empty = a[0].julian == 0;
        break;
    case ValueType::logical:
        empty = !a[0].logical;
        break;
    }
    setLogical(out, empty);
}

// Typing callbacks index their required arguments without checking, so the count must be tested
// against the row's limits before they run. A new name that shares its first four letters with
// another makes that short form ambiguous.
const FunctionDef kFunctions[] = {
    {"DELETED", 0, 0, typeLogicalNoArgs, evalDeleted, false},
    {"RECNO", 0, 0, typeRecordNumber, evalRecno, false},
    {"RECCOUNT", 0, 0, typeRecordNumber, evalReccount, false},
    {"STR", 1, 3, typeStr, evalStr, false},
    {"UPPER", 1, 1, typeSameString, evalUpper, false},
    {"LOWER", 1, 1, typeSameString, evalLower, false},
    {"TRIM", 1, 1, typeSameString, evalTrim, false},
    {"RTRIM", 1, 1, typeSameString, evalTrim, false},
    {"LTRIM", 1, 1, typeSameString, evalLtrim, false},
    {"ALLTRIM", 1, 1, typeSameString, evalAlltrim, false},
    {"SUBSTR", 2, 3, typeSubstr, evalSubstr, false},
    {"LEFT", 2, 2, typeLeftRight, evalLeft, false},
    {"RIGHT", 2, 2, typeLeftRight, evalRight, false},
    {"DTOS", 1, 1, typeDtos, evalDtos, false},
    {"DTOC", 1, 1, typeDtoc, evalDtoc, false},
    {"CTOD", 1, 1, typeCtod, evalCtod, false},
    {"STOD", 1, 1, typeCtod, evalStod, false},
    {"VAL", 1, 1, typeVal, evalVal, false},
    {"IIF", 3, 3, typeIif, evalIif, true},
    {"LEN", 1, 1, typeLen, evalLen, false},
    {"SPACE", 1, 1, typeSpace, evalSpace, false},
    {"REPLICATE", 2, 2, typeReplicate, evalReplicate, false},
    {"AT", 2, 2, typeAt, evalAt, false},
    {"YEAR", 1, 1, typeDatePart, evalYear, false},
    {"MONTH", 1, 1, typeDatePart, evalMonth, false},
    {"DAY", 1, 1, typeDatePart, evalDay, false},
    {"INT", 1, 1, typeNumberSame, evalInt, false},
    {"ABS", 1, 1, typeNumberSame, evalAbs, false},
    {"ROUND", 2, 2, typeRound, evalRound, false},
    {"MIN", 2, 2, typeMinMax, evalMin, false},
    {"MAX", 2, 2, typeMinMax, evalMax, false},
    {"EMPTY", 1, 1, typeEmpty, evalEmpty, false},
};

} // namespace

// Expects an upper case name, since both passes compare case exactly. The returned row lives as
// long as the program, so nodes can keep the pointer. Null means unknown, too short or ambiguous.
const FunctionDef *findFunction(const std::string &upperName) {
    // Full names are tried first, so names under four letters such as STR and AT are found, and a
    // full name wins even if it begins a longer one.
    for (const FunctionDef &f : kFunctions)
        if (upperName == f.name) return &f;
    if (upperName.size() < 4) return nullptr;
    const FunctionDef *match = nullptr;
    for (const FunctionDef &f : kFunctions) {
        // Compares only as many letters as were given: "RECN" finds RECNO and "RECC" finds
        // RECCOUNT. A name longer than the row's fails at that row's terminating zero.
        if (std::strncmp(f.name, upperName.c_str(), upperName.size()) == 0) {
            if (match) return nullptr; // ambiguous short form
            match = &f;
        }
    }
    return match;
}

} // namespace xbase::expr
