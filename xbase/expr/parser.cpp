// Recursive-descent parser with static typing. Precedence, loosest first:
// .OR., .AND., .NOT., comparisons (= == <> # != < > <= >= $), + and -,
// * / %, ** and ^, unary + and -, then names, literals and parentheses.
#include "expr/parser.h"

#include <algorithm>

#include "date/date_picture.h"
#include "date/julian.h"
#include "expr/functions.h"
#include "expr/lexer.h"

namespace xbase::expr {
namespace {

// Turns dBASE expression text into a tree of typed nodes in one pass over a token list.
// parseExpression checks the length, runs tokenize and hands the tokens to a Parser, whose
// parseAll descends from parseOr through one method per precedence level down to literals, names
// and calls. Nodes get their result type, width and decimals as they are built, so type errors
// surface while parsing. A null pointer means failure and is passed up at once. The methods share
// the read position index_ and the first recorded error.
class Parser {
public:
    // Both arguments are kept as references and have to outlive the parser. The list must hold at
    // least one token and finish with the end token, because peek() reads without a bounds check.
    Parser(const std::vector<Token> &tokens, const ParseScope &scope) : tokens_(tokens), scope_(scope) {}

    // parseOr stops at the first token it cannot use, so 1 2 parses the 1 and then fails here on
    // the 2.
    std::unique_ptr<Node> parseAll() {
        std::unique_ptr<Node> root = parseOr(0);
        if (root && peek().kind != TokenKind::end)
            return fail(ParseError::syntax, "unexpected text after the expression");
        return root;
    }

    ParseError error = ParseError::none;
    std::string message;
    size_t position = 0;

private:
    const Token &peek() const { return tokens_[index_]; }
    // The index stops at the last token, so taking the end token repeatedly keeps peek() in range.
    const Token &take() { return tokens_[index_ < tokens_.size() - 1 ? index_++ : index_]; }
    bool accept(TokenKind kind) {
        if (peek().kind != kind) return false;
        take();
        return true;
    }

    // The first error wins, so calls made while a failure travels outwards do not hide its cause.
    // The position is that of the next unread token: a check made before take() points at the
    // offending token, one made after an operand was read points just past it.
    std::unique_ptr<Node> fail(ParseError kind, const std::string &text) {
        if (error == ParseError::none) {
            error = kind;
            message = text;
            position = peek().position;
        }
        return nullptr;
    }

    // Depth 64 passes and 65 fails. Parentheses, call arguments, .NOT. and signs raise the count,
    // as they make the parser call itself and use up stack.
    bool tooDeep(int depth) {
        if (depth <= kMaxDepth) return false;
        fail(ParseError::limit, "expression nested too deeply");
        return true;
    }

    // Both operands must be non-null. Their types decide whether the operator is allowed and what
    // shape the result has.
    std::unique_ptr<Node> makeBinary(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right) {
        auto node = std::make_unique<Node>();
        node->kind = NodeKind::binary;
        node->op = op;
        const Shape l = left->shape, r = right->shape;
        switch (op) {
        case Op::logicalAnd:
        case Op::logicalOr:
            if (l.type != ValueType::logical || r.type != ValueType::logical)
                return fail(ParseError::type, ".AND. and .OR. need logical operands");
            node->shape = Shape{ValueType::logical, 1, 0};
            break;
        case Op::equal:
        case Op::exactEqual:
        case Op::notEqual:
        case Op::less:
        case Op::greater:
        case Op::lessEqual:
        case Op::greaterEqual:
            if (l.type != r.type) return fail(ParseError::type, "comparison of different types");
            node->shape = Shape{ValueType::logical, 1, 0};
            break;
        case Op::contains:
            if (l.type != ValueType::character || r.type != ValueType::character)
                return fail(ParseError::type, "$ needs two texts");
            node->shape = Shape{ValueType::logical, 1, 0};
            break;
        case Op::add:
        case Op::subtract:
            if (l.type == ValueType::character && r.type == ValueType::character) {
                // Widths add up for + and - alike: texts of 10 and 5 give 15. They are static, so
                // the limit can be checked without a record.
                if (l.width + r.width > kMaxWidth) return fail(ParseError::limit, "text result too long");
                node->shape = Shape{ValueType::character, l.width + r.width, 0};
            } else if (l.type == ValueType::numeric && r.type == ValueType::numeric) {
                // One extra place leaves room for a carry: widths 5 and 3 with 2 and 1 decimals
                // give width 6 and 2 decimals.
                node->shape = Shape{ValueType::numeric, std::min(20, std::max(l.width, r.width) + 1),
                                    std::max(l.decimals, r.decimals)};
            } else if (l.type == ValueType::date && r.type == ValueType::numeric) {
                node->shape = Shape{ValueType::date, 8, 0};
            } else if (op == Op::add && l.type == ValueType::numeric && r.type == ValueType::date) {
                // Addition takes the date on either side; a number minus a date matches no branch
                // and ends in the type error below.
                node->shape = Shape{ValueType::date, 8, 0};
            } else if (op == Op::subtract && l.type == ValueType::date && r.type == ValueType::date) {
                node->shape = Shape{ValueType::numeric, 10, 0};
            } else {
                return fail(ParseError::type, "operands of + or - do not fit");
            }
            break;
        default: // * / % **
            if (l.type != ValueType::numeric || r.type != ValueType::numeric)
                return fail(ParseError::type, "arithmetic needs numbers");
            // Products add widths and decimals: 5 wide with 2 decimals times 3 wide with 1 gives 8
            // and 3. The other operators take the full 20 and the larger decimals, so 1/4 has none
            // and 1.00/4 has two.
            if (op == Op::multiply)
                node->shape = Shape{ValueType::numeric, std::min(20, l.width + r.width),
                                    std::min(15, l.decimals + r.decimals)};
            else
                node->shape = Shape{ValueType::numeric, 20, std::max(l.decimals, r.decimals)};
            break;
        }
        // A chain such as a + b + c grows one level per operator while depth stays the same, so
        // height needs its own limit: recursive walks over the tree, its destruction included, go
        // as deep as this value. It must be read before the operands are moved away.
        node->height = 1 + std::max(left->height, right->height);
        if (node->height > kMaxTreeHeight) return fail(ParseError::limit, "expression too complex");
        node->args.push_back(std::move(left));
        node->args.push_back(std::move(right));
        return node;
    }

    // Looping makes the operator left-associative: a .OR. b .OR. c becomes (a .OR. b) .OR. c. The
    // other binary levels follow the same pattern and pass depth on unchanged. When makeBinary
    // fails, left is null and ends the loop.
    std::unique_ptr<Node> parseOr(int depth) {
        if (tooDeep(depth)) return nullptr;
        std::unique_ptr<Node> left = parseAnd(depth);
        while (left && peek().kind == TokenKind::orOp) {
            take();
            std::unique_ptr<Node> right = parseAnd(depth);
            if (!right) return nullptr;
            left = makeBinary(Op::logicalOr, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd(int depth) {
        std::unique_ptr<Node> left = parseNot(depth);
        while (left && peek().kind == TokenKind::andOp) {
            take();
            std::unique_ptr<Node> right = parseNot(depth);
            if (!right) return nullptr;
            left = makeBinary(Op::logicalAnd, std::move(left), std::move(right));
        }
        return left;
    }

    // The operand is a whole comparison, so .NOT. A = B means .NOT. (A = B). Comparisons read
    // their own operands further down, which makes A = .NOT. B a syntax error without parentheses.
    std::unique_ptr<Node> parseNot(int depth) {
        if (tooDeep(depth)) return nullptr;
        if (accept(TokenKind::notOp)) {
            std::unique_ptr<Node> operand = parseNot(depth + 1);
            if (!operand) return nullptr;
            if (operand->shape.type != ValueType::logical)
                return fail(ParseError::type, ".NOT. needs a logical operand");
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::unary;
            node->op = Op::logicalNot;
            node->shape = Shape{ValueType::logical, 1, 0};
            node->height = operand->height + 1;
            node->args.push_back(std::move(operand));
            return node;
        }
        return parseComparison(depth);
    }

    // Comparisons chain to the left and yield logicals: 1 < 2 = .T. is accepted, whereas 1 < 2 < 3
    // fails because a logical meets a number.
    std::unique_ptr<Node> parseComparison(int depth) {
        std::unique_ptr<Node> left = parseAdditive(depth);
        while (left) {
            Op op;
            switch (peek().kind) {
            case TokenKind::equal:
                op = Op::equal;
                break;
            case TokenKind::exactEqual:
                op = Op::exactEqual;
                break;
            case TokenKind::notEqual:
                op = Op::notEqual;
                break;
            case TokenKind::less:
                op = Op::less;
                break;
            case TokenKind::greater:
                op = Op::greater;
                break;
            case TokenKind::lessEqual:
                op = Op::lessEqual;
                break;
            case TokenKind::greaterEqual:
                op = Op::greaterEqual;
                break;
            case TokenKind::contains:
                op = Op::contains;
                break;
            default:
                return left;
            }
            take();
            std::unique_ptr<Node> right = parseAdditive(depth);
            if (!right) return nullptr;
            left = makeBinary(op, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseAdditive(int depth) {
        std::unique_ptr<Node> left = parseMultiplicative(depth);
        while (left && (peek().kind == TokenKind::plus || peek().kind == TokenKind::minus)) {
            Op op = take().kind == TokenKind::plus ? Op::add : Op::subtract;
            std::unique_ptr<Node> right = parseMultiplicative(depth);
            if (!right) return nullptr;
            left = makeBinary(op, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseMultiplicative(int depth) {
        std::unique_ptr<Node> left = parsePower(depth);
        while (left) {
            Op op;
            switch (peek().kind) {
            case TokenKind::star:
                op = Op::multiply;
                break;
            case TokenKind::slash:
                op = Op::divide;
                break;
            case TokenKind::percent:
                op = Op::modulo;
                break;
            default:
                return left;
            }
            take();
            std::unique_ptr<Node> right = parsePower(depth);
            if (!right) return nullptr;
            left = makeBinary(op, std::move(left), std::move(right));
        }
        return left;
    }

    // Groups from the left too: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2. Operands come from parseUnary, so a sign
    // binds tighter: -2 ^ 2 is (-2) ^ 2.
    std::unique_ptr<Node> parsePower(int depth) {
        std::unique_ptr<Node> left = parseUnary(depth);
        while (left && peek().kind == TokenKind::power) {
            take();
            std::unique_ptr<Node> right = parseUnary(depth);
            if (!right) return nullptr;
            left = makeBinary(Op::power, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary(int depth) {
        if (tooDeep(depth)) return nullptr;
        if (peek().kind == TokenKind::minus || peek().kind == TokenKind::plus) {
            bool negate = take().kind == TokenKind::minus;
            std::unique_ptr<Node> operand = parseUnary(depth + 1);
            if (!operand) return nullptr;
            if (operand->shape.type != ValueType::numeric)
                return fail(ParseError::type, "sign before a non-number");
            if (!negate) return operand;
            // Literals are negated in place, which saves a node: 5 becomes the constant -5 and its
            // width grows from 1 to 2 for the sign.
            if (operand->kind == NodeKind::constant) {
                operand->constant.number = -operand->constant.number;
                operand->shape.width = std::min(20, operand->shape.width + 1);
                return operand;
            }
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::unary;
            node->op = Op::negate;
            // Shape and height are copied while operand still owns the node; the move below leaves
            // it null.
            node->shape = operand->shape;
            node->shape.width = std::min(20, node->shape.width + 1);
            node->height = operand->height + 1;
            node->args.push_back(std::move(operand));
            return node;
        }
        return parsePrimary(depth);
    }

    std::unique_ptr<Node> constant(Value value, Shape shape) {
        auto node = std::make_unique<Node>();
        node->kind = NodeKind::constant;
        node->constant = std::move(value);
        node->shape = shape;
        return node;
    }

    std::unique_ptr<Node> parsePrimary(int depth) {
        if (tooDeep(depth)) return nullptr;
        // The reference stays good after take(), since the token list does not change during
        // parsing.
        const Token &t = peek();
        switch (t.kind) {
        case TokenKind::number: {
            Value v;
            v.type = ValueType::numeric;
            bool ok = false;
            v.number = parseNumber(t.text, &ok);
            if (!ok) return fail(ParseError::syntax, "bad number");
            size_t dot = t.text.find('.');
            // The spelling sets the shape: 12.50 has 5 characters with the point at index 2,
            // giving 5 - 2 - 1 = 2 decimals and width 5.
            int decimals = dot == std::string::npos ? 0 : int(t.text.size() - dot - 1);
            int width = std::clamp(int(t.text.size()), 1, 20);
            take();
            return constant(std::move(v), Shape{ValueType::numeric, width, std::min(decimals, 15)});
        }
        case TokenKind::string: {
            if (t.text.size() > size_t(kMaxWidth)) return fail(ParseError::limit, "text literal too long");
            Value v;
            v.type = ValueType::character;
            v.text = t.text;
            int width = int(t.text.size());
            take();
            return constant(std::move(v), Shape{ValueType::character, width, 0});
        }
        case TokenKind::date: {
            std::string date;
            if (!parseDate(t.text, scope_.datePicture, &date))
                return fail(ParseError::syntax, "bad date literal");
            Value v;
            v.type = ValueType::date;
            // A negative day number is stored as 0, the blank date.
            v.julian = std::max(0, julianFromDateText(date));
            take();
            return constant(std::move(v), Shape{ValueType::date, 8, 0});
        }
        case TokenKind::trueValue:
        case TokenKind::falseValue: {
            Value v;
            v.type = ValueType::logical;
            v.logical = t.kind == TokenKind::trueValue;
            take();
            return constant(std::move(v), Shape{ValueType::logical, 1, 0});
        }
        case TokenKind::leftParen: {
            take();
            // Parentheses restart at the loosest level and leave no node of their own.
            std::unique_ptr<Node> inner = parseOr(depth + 1);
            if (!inner) return nullptr;
            if (!accept(TokenKind::rightParen)) return fail(ParseError::syntax, "missing )");
            return inner;
        }
        case TokenKind::name:
            return parseName(depth);
        default:
            return fail(ParseError::syntax,
                        t.kind == TokenKind::end ? "expression ends too early" : "unexpected symbol");
        }
    }

    // The next token decides: ( makes the name a call, -> an alias, anything else a field of the
    // own table. A field may thus share its name with a function.
    std::unique_ptr<Node> parseName(int depth) {
        std::string name = take().text;
        if (peek().kind == TokenKind::leftParen) return parseCall(name, depth);
        if (accept(TokenKind::arrow)) {
            if (peek().kind != TokenKind::name)
                return fail(ParseError::syntax, "field name expected after ->");
            std::string fieldName = take().text;
            // The own alias gives the same node as the bare field name, without the foreign
            // lookup. The comparison is exact, so the name has to arrive in upper case like
            // scope_.alias.
            if (name == scope_.alias) return ownField(fieldName);
            auto node = std::make_unique<Node>();
            node->kind = NodeKind::foreignField;
            // Calling an empty std::function throws, so a scope without a lookup is caught first.
            if (!scope_.foreign || !scope_.foreign(name, fieldName, &node->handleId, &node->field))
                return fail(ParseError::syntax, "unknown alias or field " + name + "->" + fieldName);
            if (!fieldShape(node->field, &node->shape))
                return fail(ParseError::type, "field cannot be used in an expression");
            return node;
        }
        return ownField(name);
    }

    std::unique_ptr<Node> ownField(const std::string &name) {
        // Tables keep field names to 10 characters; a longer name (as tags of
        // tables in a database container use) means the field it was cut to.
        const std::string wanted = name.size() > 10 ? name.substr(0, 10) : name;
        // CUSTOMER_NUMBER, for example, is looked up as CUSTOMER_N. Only the stored name is put in
        // upper case here, so the wanted one must already be. The first match wins.
        if (scope_.fields) {
            for (const FieldDef &f : *scope_.fields) {
                std::string stored = f.name;
                for (char &c : stored) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                if (stored == wanted) {
                    auto node = std::make_unique<Node>();
                    node->kind = NodeKind::field;
                    node->field = f;
                    if (!fieldShape(f, &node->shape))
                        return fail(ParseError::type, "field " + name + " cannot be used in an expression");
                    return node;
                }
            }
        }
        return fail(ParseError::syntax, "unknown field " + name);
    }

    // Runs with the opening parenthesis as the current token. The function is looked up first, so
    // an unknown name is reported ahead of errors in its arguments.
    std::unique_ptr<Node> parseCall(const std::string &name, int depth) {
        take(); // (
        const FunctionDef *def = findFunction(name);
        if (!def) return fail(ParseError::syntax, "unknown function " + name);
        auto node = std::make_unique<Node>();
        node->kind = NodeKind::function;
        node->function = def;
        node->datePicture = scope_.datePicture;
        if (!accept(TokenKind::rightParen)) {
            while (true) {
                // After a comma another argument is required, so F(a,) fails at the closing
                // parenthesis.
                std::unique_ptr<Node> arg = parseOr(depth + 1);
                if (!arg) return nullptr;
                node->height = std::max(node->height, arg->height + 1);
                if (node->height > kMaxTreeHeight) return fail(ParseError::limit, "expression too complex");
                node->args.push_back(std::move(arg));
                if (int(node->args.size()) > def->maxArgs)
                    return fail(ParseError::syntax, std::string("too many arguments for ") + def->name);
                if (accept(TokenKind::rightParen)) break;
                if (!accept(TokenKind::comma)) return fail(ParseError::syntax, "missing , or )");
            }
        }
        if (int(node->args.size()) < def->minArgs)
            return fail(ParseError::syntax, std::string("too few arguments for ") + def->name);
        std::string why;
        // Comes last because it gets the finished argument list, its count already within bounds.
        // Nothing else in the parser sets the shape of a call node.
        if (!def->type(*node, &why)) return fail(ParseError::type, why);
        return node;
    }

    const std::vector<Token> &tokens_;
    const ParseScope &scope_;
    size_t index_ = 0;
};

} // namespace

// On success root is set and error is none; on failure root is null and error says why. A text of
// 8191 characters passes the length check, one of 8192 does not.
ParseResult parseExpression(std::string_view text, const ParseScope &scope) {
    ParseResult result;
    if (text.size() > kMaxExpressionLength) {
        result.error = ParseError::limit;
        result.message = "expression too long";
        return result;
    }
    std::vector<Token> tokens;
    if (!tokenize(text, &tokens, &result.message, &result.position)) {
        result.error = ParseError::syntax;
        return result;
    }
    Parser parser(tokens, scope);
    result.root = parser.parseAll();
    if (!result.root) {
        // Keeps the rule that a null root comes with an error, even if none was recorded.
        result.error = parser.error == ParseError::none ? ParseError::syntax : parser.error;
        result.message = parser.message;
        result.position = parser.position;
    }
    return result;
}

} // namespace xbase::expr
