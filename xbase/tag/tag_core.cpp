// Tag entries from records, seek keys from texts, tag definitions checked.
#include "tag/tag_core.h"

#include <cctype>
#include <cmath>

#include "date/julian.h"
#include "expr/evaluator.h"
#include "expr/parser.h"
#include "index/key_encoding.h"
#include "table/field_codec.h"
#include "xbase/xbase.h"

namespace xbase {
namespace {

// Binds an index tag to its parsed key and FOR expressions and turns records, numbers and texts
// into the bytes the index stores or seeks. TagCore::make works out the key kind, the null byte
// and the text length once, and the later calls rely on them without checking again. Records pass
// through the evaluator into encodeValue; numbers for seeking join the same path, while character
// seek texts are copied as they are. planSpec is separate and settles the type and length of a new
// tag before it exists. The file, tag and table are held by plain pointers and must outlive the
// TagCore.
constexpr int kIntegerKeyBytes = 4;

// The scope points at the table's own field list, so the table must stay alive while the scope is
// in use.
expr::ParseScope scopeFor(const DbfFile &table, const std::string &datePicture) {
    expr::ParseScope scope;
    scope.fields = &table.fields();
    scope.datePicture = datePicture;
    return scope;
}

bool validTagName(const std::string &name) {
    if (name.empty() || name.size() > 10) return false;
    // The cast matters: isalpha and isalnum are undefined for negative values, which a plain char
    // above 127 can have.
    if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The encoded length of a key of this kind, without a null byte.
int baseKeyLength(index::IndexFormat format, KeyKind kind, int textLength) {
    switch (kind) {
    case KeyKind::character:
        return textLength;
    case KeyKind::numeric:
        return index::keyLengthFor(format, index::KeyType::numeric, 0);
    case KeyKind::date:
        return index::keyLengthFor(format, index::KeyType::date, 0);
    case KeyKind::integer:
        return kIntegerKeyBytes;
    }
    return textLength;
}

// Never answers integer: a shape cannot tell a 4-byte key from a general number, so make decides
// that from the field and the stored key length. Types other than numeric and date, such as
// logical, are keyed as characters.
KeyKind kindOfShape(const expr::Shape &shape) {
    switch (shape.type) {
    case expr::ValueType::numeric:
        return KeyKind::numeric;
    case expr::ValueType::date:
        return KeyKind::date;
    default:
        return KeyKind::character;
    }
}

} // namespace

std::unique_ptr<TagCore> TagCore::make(index::IndexFile *file, index::IndexTag *tag, const DbfFile &table,
                                       const std::string &datePicture) {
    std::unique_ptr<TagCore> core(new TagCore());
    core->file_ = file;
    core->tag_ = tag;
    core->table_ = &table;
    const index::TagSpec &spec = tag->spec();
    core->name_ = spec.name;
    core->expression_ = spec.keyExpression;
    core->filter_ = spec.forExpression;
    // Provisional values from the file's own description. They remain in force when one of the
    // early returns below leaves the tag without a key node.
    core->textLength_ = spec.keyLength;
    switch (spec.keyType) {
    case index::KeyType::numeric:
        core->kind_ = KeyKind::numeric;
        break;
    case index::KeyType::date:
        core->kind_ = KeyKind::date;
        core->textLength_ = 8;
        break;
    default:
        core->kind_ = KeyKind::character;
        break;
    }

    expr::ParseScope scope = scopeFor(table, datePicture);
    expr::ParseResult key = expr::parseExpression(core->expression_, scope);
    // An early return hands back a core with no keyNode_. It still has its name, kind and index
    // tag, but entryFor and keyFor then answer XBASE_ERR_TAG and keyText is empty.
    if (!key.root) return core;
    std::unique_ptr<expr::Node> filterNode;
    if (!core->filter_.empty()) {
        expr::ParseResult filter = expr::parseExpression(core->filter_, scope);
        // A filter that cannot be used disables the whole tag: with the key alone, entryFor would
        // include records the condition leaves out.
        if (!filter.root || filter.root->shape.type != expr::ValueType::logical) return core;
        filterNode = std::move(filter.root);
    }

    const expr::Shape &shape = key.root->shape;
    index::IndexFormat format = file->format();
    KeyKind kind = kindOfShape(shape);
    bool bareField = key.root->kind == expr::NodeKind::field;
    if (format == index::IndexFormat::cdx && bareField && key.root->field.type == 'I' &&
        (spec.keyLength == kIntegerKeyBytes || spec.keyLength == kIntegerKeyBytes + 1))
        kind = KeyKind::integer;
    int textLength = kind == KeyKind::date ? 8 : shape.width;
    int base = baseKeyLength(format, kind, textLength);
    int prefix = 0;
    // One byte more than the plain key means a leading null byte: an 8-byte .cdx number key stored
    // with length 9 gives prefix 1. With any other length the prefix stays 0, and the checks below
    // decide whether the tag is usable.
    if (table.isVfp() && spec.keyLength == base + 1) prefix = 1;
    // The file decides the character key's length; binary keys must match it.
    if (kind == KeyKind::character) {
        if (spec.keyLength - prefix < 1) return core;
    } else if (spec.keyLength != base + prefix) {
        return core;
    }
    // .cdx files do not say what their keys are: the expression does.
    index::KeyType keyType = index::KeyType::character;
    switch (kind) {
    case KeyKind::numeric:
        keyType = index::KeyType::numeric;
        break;
    case KeyKind::date:
        keyType = index::KeyType::date;
        break;
    case KeyKind::integer:
        keyType = index::KeyType::binary;
        break;
    case KeyKind::character:
        break;
    }
    // The index tag must accept the type before the key node is set, so a refusal leaves the tag
    // walkable but not maintainable.
    if (tag->setKeyType(keyType) != 0) return core;

    core->kind_ = kind;
    core->prefixBytes_ = prefix;
    core->textLength_ = textLength;
    if (prefix && bareField && key.root->field.nullBit >= 0) {
        // The field is copied before key.root is moved away. The pointer then refers to a member
        // of this same object, which is why a TagCore must not be copied member by member.
        core->nullableCopy_ = key.root->field;
        core->nullableField_ = &core->nullableCopy_;
    }
    // Setting keyNode_ comes last, as it is what maintainable() reports; by now kind, prefix and
    // text length agree with it.
    core->keyNode_ = std::move(key.root);
    core->filterNode_ = std::move(filterNode);
    return core;
}

// Nothing goes into *spec until both expressions have parsed and the filter has proved logical.
// The character width checks come after that, so on a failure the caller must go by the return
// code and not by the contents of *spec. *why is set on failure only.
int TagCore::planSpec(const DbfFile &table, index::IndexFormat format, const std::string &name,
                      const std::string &expression, const std::string &filter, bool unique, bool descending,
                      const std::string &datePicture, index::TagSpec *spec, std::string *why) {
    std::string upperName = name;
    // Names are stored in upper case, so "name" and "NAME" plan the same tag name.
    for (char &c : upperName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!validTagName(upperName)) {
        *why = "bad tag name";
        return XBASE_ERR_TAG;
    }
    expr::ParseScope scope = scopeFor(table, datePicture);
    expr::ParseResult key = expr::parseExpression(expression, scope);
    if (!key.root) {
        *why = key.message;
        return key.error == expr::ParseError::limit  ? XBASE_ERR_EXPR_LIMIT
               : key.error == expr::ParseError::type ? XBASE_ERR_EXPR_TYPE
                                                     : XBASE_ERR_EXPR;
    }
    if (!filter.empty()) {
        expr::ParseResult f = expr::parseExpression(filter, scope);
        if (!f.root) {
            *why = f.message;
            return f.error == expr::ParseError::type ? XBASE_ERR_EXPR_TYPE : XBASE_ERR_EXPR;
        }
        if (f.root->shape.type != expr::ValueType::logical) {
            *why = "FOR condition is not logical";
            return XBASE_ERR_EXPR_TYPE;
        }
    }
    const expr::Shape &shape = key.root->shape;
    spec->name = upperName;
    spec->keyExpression = expression;
    spec->forExpression = filter;
    spec->unique = unique;
    spec->descending = descending;
    switch (kindOfShape(shape)) {
    case KeyKind::numeric:
        spec->keyType = index::KeyType::numeric;
        spec->keyLength = index::keyLengthFor(format, index::KeyType::numeric, 0);
        break;
    case KeyKind::date:
        spec->keyType = index::KeyType::date;
        spec->keyLength = index::keyLengthFor(format, index::KeyType::date, 0);
        break;
    default:
        spec->keyType = index::KeyType::character;
        // The key is as wide as the expression's text. A null byte is not added here, nor for the
        // other types.
        spec->keyLength = shape.width;
        if (shape.width < 1) {
            *why = "key expression has no width";
            return XBASE_ERR_TAG;
        }
        if (shape.width > index::maxCharacterKeyLength(format)) {
            *why = "key longer than the index format takes";
            return XBASE_ERR_KEY_LENGTH;
        }
        break;
    }
    return 0;
}

// Builds a full-length key: the null byte if the tag has one, then the value encoded by kind. A
// character key needs keyNode_ for its shape, so callers must not come here with a character tag
// that has none.
int TagCore::encodeValue(const expr::Value &value, bool isNull, std::vector<uint8_t> *key) const {
    key->clear();
    index::IndexFormat format = file_->format();
    if (prefixBytes_) {
        key->push_back(isNull ? 0x00 : 0x80);
        if (isNull) {
            // A NULL key is zero bytes up to the full length, so two NULLs give equal keys, and in
            // byte order they come before values, which start with 0x80.
            key->resize(size_t(keyLength()), 0);
            return 0;
        }
    }
    std::vector<uint8_t> bytes;
    switch (kind_) {
    case KeyKind::character:
        bytes = index::encodeCharacterKey(expr::textForm(value, keyNode_->shape), keyLength() - prefixBytes_);
        break;
    case KeyKind::numeric:
        bytes = index::encodeNumericKey(format, value.type == expr::ValueType::numeric ? value.number : 0);
        break;
    case KeyKind::date:
        bytes = index::encodeDateKey(format, value.julian);
        break;
    case KeyKind::integer: {
        double v = value.number;
        // Values beyond 32 bits are clamped before llround's result is narrowed; others are
        // rounded, so 2.5 gives 3.
        int32_t i = v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(std::llround(v));
        // Flipping the sign bit makes byte order match number order: -1 becomes 7F FF FF FF and 1
        // becomes 80 00 00 01, so -1 sorts first.
        uint32_t u = uint32_t(i) ^ 0x80000000u;
        bytes = {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
        break;
    }
    }
    key->insert(key->end(), bytes.begin(), bytes.end());
    return 0;
}

int TagCore::entryFor(const uint8_t *record, uint32_t recno, uint32_t recordCount, std::vector<uint8_t> *key,
                      bool *included) const {
    if (!keyNode_) return XBASE_ERR_TAG;
    expr::EvalContext context;
    context.record = record;
    context.recno = recno;
    context.recordCount = recordCount;
    expr::Value value;
    if (filterNode_) {
        // The filter runs first. When it fails, the key vector is left as it was, so callers must
        // look at *included before using the key.
        expr::evaluate(*filterNode_, context, &value);
        if (!value.logical) {
            *included = false;
            return 0;
        }
    }
    *included = true;
    expr::evaluate(*keyNode_, context, &value);
    // Evaluation yields a value even for a NULL field, so the flag is read from the record itself.
    // nullableField_ is set only when the key has a null byte to hold it.
    bool isNull = nullableField_ && fieldIsNull(*table_, *nullableField_, record);
    return encodeValue(value, isNull, key);
}

int TagCore::keyFor(const uint8_t *record, uint32_t recno, uint32_t recordCount,
                    std::vector<uint8_t> *key) const {
    if (!keyNode_) return XBASE_ERR_TAG;
    expr::EvalContext context;
    context.record = record;
    context.recno = recno;
    context.recordCount = recordCount;
    expr::Value value;
    expr::evaluate(*keyNode_, context, &value);
    bool isNull = nullableField_ && fieldIsNull(*table_, *nullableField_, record);
    return encodeValue(value, isNull, key);
}

std::string TagCore::keyText(const uint8_t *record, uint32_t recno, uint32_t recordCount) const {
    if (!keyNode_) return std::string();
    expr::EvalContext context;
    context.record = record;
    context.recno = recno;
    context.recordCount = recordCount;
    expr::Value value;
    expr::evaluate(*keyNode_, context, &value);
    return expr::textForm(value, keyNode_->shape);
}

// A number cannot seek in a character tag; a date tag takes it as a day number, with any fraction
// cut off.
int TagCore::seekKeyFromNumber(double value, std::vector<uint8_t> *key) const {
    expr::Value v;
    v.type = expr::ValueType::numeric;
    v.number = value;
    if (kind_ == KeyKind::date) {
        v.type = expr::ValueType::date;
        v.julian = int32_t(value);
    } else if (kind_ == KeyKind::character) {
        return XBASE_ERR_ARGUMENT;
    }
    // Serves tags whose expression did not parse. Their prefixBytes_ is still 0, so the bare
    // encoding is the whole key.
    if (!keyNode_ && kind_ == KeyKind::numeric) {
        *key = index::encodeNumericKey(file_->format(), value);
        return 0;
    }
    if (!keyNode_ && kind_ == KeyKind::date) {
        *key = index::encodeDateKey(file_->format(), v.julian);
        return 0;
    }
    return encodeValue(v, false, key);
}

int TagCore::seekKeyFromText(std::string_view text, std::vector<uint8_t> *key) const {
    key->clear();
    if (kind_ == KeyKind::character) {
        // The seek key starts with the value marker, so it matches non-NULL entries only.
        if (prefixBytes_) key->push_back(0x80);
        // The null byte uses up one byte of the key length. Longer text is cut to the remaining
        // room; shorter text is not padded, unlike the keys from encodeValue.
        size_t room = size_t(keyLength() - prefixBytes_);
        if (text.size() > room) text = text.substr(0, room);
        key->insert(key->end(), text.begin(), text.end());
        return 0;
    }
    if (kind_ == KeyKind::date) {
        size_t a = text.find_first_not_of(' ');
        std::string_view t = a == std::string_view::npos ? std::string_view() : text.substr(a);
        int32_t julian = julianFromDateText(t);
        // Only a negative day number is refused; 0 goes on and is encoded like any other day.
        if (julian < 0) return XBASE_ERR_ARGUMENT;
        return seekKeyFromNumber(julian, key);
    }
    bool ok = false;
    double value = expr::parseNumber(text, &ok);
    if (!ok) return XBASE_ERR_ARGUMENT;
    return seekKeyFromNumber(value, key);
}

} // namespace xbase
