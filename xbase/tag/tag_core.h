// A tag as the engine sees it: an index tag of the index layer plus its
// parsed key and FOR expressions, and the rules that turn a record into the
// tag's entry and a key text into seek bytes.
//
// Key text contract: the key text of a record is the text form of the key
// expression (xbase_exprEvaluate gives the same text): a character
// expression's width, a numeric field's width, STR()'s width, 8 for dates
// (CCYYMMDD). Encoded keys follow the file format: character keys as the
// text blank padded; numeric and date keys as the format's number encoding
// (.cdx 8 bytes, .mdx 12 for numbers, 8 for dates); Visual FoxPro integer
// field keys as 4 bytes big-endian with the sign bit flipped; keys on a
// nullable Visual FoxPro field carry one leading byte (0x80 value, 0x00
// NULL). A seek text is read the same way: as characters (a shorter text is
// a prefix), as a number, or as a CCYYMMDD date.
#ifndef XBASE_TAG_TAG_CORE_H
#define XBASE_TAG_TAG_CORE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/ast.h"
#include "index/index_file.h"
#include "table/dbf_file.h"

namespace xbase {

enum class KeyKind { character, numeric, date, integer };

class TagCore {
public:
    // Builds the engine view of an index tag of `table`. A tag whose
    // expressions do not parse stays walkable (maintainable() is false).
    static std::unique_ptr<TagCore> make(index::IndexFile *file, index::IndexTag *tag, const DbfFile &table,
                                         const std::string &datePicture);

    // Checks a tag definition before it is added: parses the expressions and
    // works out the key type and length. 0 or an XBASE_ERR_* code.
    static int planSpec(const DbfFile &table, index::IndexFormat format, const std::string &name,
                        const std::string &expression, const std::string &filter, bool unique,
                        bool descending, const std::string &datePicture, index::TagSpec *spec,
                        std::string *why);

    const std::string &name() const { return name_; }
    const std::string &expression() const { return expression_; }
    const std::string &filter() const { return filter_; }
    bool unique() const { return spec().unique; }
    bool descending() const { return spec().descending; }
    bool maintainable() const { return keyNode_ != nullptr; }
    int textLength() const { return textLength_; }
    int keyLength() const { return spec().keyLength; }
    KeyKind kind() const { return kind_; }
    index::IndexTag *indexTag() const { return tag_; }
    index::IndexFile *indexFile() const { return file_; }
    const expr::Node *keyNode() const { return keyNode_.get(); }

    // The tag's entry for a record: *included is false when the FOR condition
    // leaves the record out (the key is then not built).
    int entryFor(const uint8_t *record, uint32_t recno, uint32_t recordCount, std::vector<uint8_t> *key,
                 bool *included) const;
    // The key of a record whether or not the FOR condition takes it.
    int keyFor(const uint8_t *record, uint32_t recno, uint32_t recordCount, std::vector<uint8_t> *key) const;
    // The key text of a record (textLength() characters).
    std::string keyText(const uint8_t *record, uint32_t recno, uint32_t recordCount) const;
    // Seek bytes for a text / a number. 0 or XBASE_ERR_ARGUMENT.
    int seekKeyFromText(std::string_view text, std::vector<uint8_t> *key) const;
    int seekKeyFromNumber(double value, std::vector<uint8_t> *key) const;

private:
    const index::TagSpec &spec() const { return tag_->spec(); }
    int encodeValue(const expr::Value &value, bool isNull, std::vector<uint8_t> *key) const;

    index::IndexFile *file_ = nullptr;
    index::IndexTag *tag_ = nullptr;
    std::string name_, expression_, filter_;
    std::unique_ptr<expr::Node> keyNode_, filterNode_;
    const FieldDef *nullableField_ = nullptr; // key on a nullable VFP field
    FieldDef nullableCopy_;
    const DbfFile *table_ = nullptr;
    KeyKind kind_ = KeyKind::character;
    int prefixBytes_ = 0; // the VFP null byte
    int textLength_ = 0;
};

} // namespace xbase

#endif
