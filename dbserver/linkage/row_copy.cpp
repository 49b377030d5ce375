/* Record copies between tables. A memo field holds a block number of its
 * own table's memo file, so even a byte copy re-stores every memo text
 * through the destination. */
#include "linkage/row_copy.h"

#include <cstring>
#include <string>

#include "apx_dbrequest.h"
#include "apxapi.h"
#include "base/number_text.h"

namespace dbserver {

namespace {

bool isMemo(XbaseField *field) { return xbase_fieldType(field) == 'M'; }

bool isNumeric(int type) { return type == 'N' || type == 'F'; }

// Carries the length along instead of relying on a NUL, and stores an empty memo when the source
// has no text.
int32_t copyMemo(XbaseField *to, XbaseField *from) {
    unsigned length = 0;
    const char *text = xbase_memoText(from, &length);
    std::string copy(text ? text : "", text ? length : 0);
    return xbase_assignMemo(to, copy.data(), static_cast<unsigned>(copy.size())) == 0 ? STATUS_OK
                                                                                      : STATUS_FAILURE;
}

// Converts through the field's text. A memo paired with another type is skipped and still counts
// as success, leaving the destination field blank.
int32_t copyField(XbaseField *to, XbaseField *from) {
    int toType = xbase_fieldType(to);
    int fromType = xbase_fieldType(from);
    if (toType == 'M' || fromType == 'M') return toType == fromType ? copyMemo(to, from) : STATUS_OK;
    std::string text = xbase_fieldText(from) ? xbase_fieldText(from) : "";
    if (isNumeric(toType)) {
        size_t first = text.find_first_not_of(' ');
        // A number that is blank in the source stays empty and bypasses the formatting.
        text = first == std::string::npos ? "" : text.substr(first);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (!text.empty())
            text = formatNumberText(xbase_fieldLength(to), xbase_fieldDecimals(to), text.c_str(), 0);
    } else if (isNumeric(fromType)) {
        // Numbers are padded on the left, so "   42" goes into a text field as "42", starting at
        // its first position.
        size_t first = text.find_first_not_of(' ');
        text = first == std::string::npos ? "" : text.substr(first);
    }
    return xbase_assignText(to, text.c_str()) == 0 ? STATUS_OK : STATUS_FAILURE;
}

} // namespace

// Every property must match because the answer permits a raw byte copy: N 8,2 and N 8,0 fields are
// equally wide but hold different texts. Names are compared without regard to case.
bool sameFieldLayout(XbaseTable *a, XbaseTable *b) {
    int n = xbase_fieldCount(a);
    if (n != xbase_fieldCount(b) || xbase_recordWidth(a) != xbase_recordWidth(b)) return false;
    for (int i = 1; i <= n; ++i) {
        XbaseField *x = xbase_fieldByNumber(a, i);
        XbaseField *y = xbase_fieldByNumber(b, i);
        if (!x || !y || strcmpi(xbase_fieldName(x), xbase_fieldName(y)) != 0 ||
            xbase_fieldType(x) != xbase_fieldType(y) || xbase_fieldLength(x) != xbase_fieldLength(y) ||
            xbase_fieldDecimals(x) != xbase_fieldDecimals(y))
            return false;
    }
    return true;
}

// Fills the buffer only; the caller starts the append before and writes the record after. On
// failure the buffer may be half filled and must not be written.
int32_t copyRecordContents(XbaseTable *destination, XbaseTable *source) {
    if (!destination || !source) return STATUS_FAILURE;
    if (sameFieldLayout(destination, source)) {
        // Equal record widths, checked by sameFieldLayout, keep this within the destination's
        // buffer. It also brings over the source's memo block numbers, which the loop below
        // replaces.
        std::memcpy(xbase_recordBuffer(destination), xbase_recordBuffer(source), xbase_recordWidth(source));
        for (int i = 1; i <= xbase_fieldCount(destination); ++i) {
            XbaseField *to = xbase_fieldByNumber(destination, i);
            if (isMemo(to) && copyMemo(to, xbase_fieldByNumber(source, i)) != STATUS_OK)
                return STATUS_FAILURE;
        }
        return STATUS_OK;
    }
    // Clears what an earlier record left in the buffer, since the loop skips fields without a
    // counterpart.
    xbase_blankRecord(destination);
    // Goes by the destination's fields, so a column found only in the source is dropped without an
    // error.
    for (int i = 1; i <= xbase_fieldCount(destination); ++i) {
        XbaseField *to = xbase_fieldByNumber(destination, i);
        XbaseField *from = to ? xbase_fieldByName(source, xbase_fieldName(to)) : nullptr;
        if (from && copyField(to, from) != STATUS_OK) return STATUS_FAILURE;
    }
    return STATUS_OK;
}

} // namespace dbserver
