/* Releasing, negating and reading single values. */
#include "base/value.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "apxapi.h"
#include "base/errors.h"
#include "base/text.h"
#include "xbase/xbase.h"

namespace dbserver {

// Releases the text only, not the SqlValue. The type stays, and the null pointer keeps later
// readers off the released block.
void freeValueText(SqlValue *value) {
    if (!valueHasText(value)) return;
    dlmSystem_apxFree(value->cell.text);
    value->cell.text = nullptr;
}

int32_t negateValue(SqlValue *value) {
    if (!value) return STATUS_FAILURE;
    if (value->type == VALUE_INTEGER) {
        // -2147483648 has no positive counterpart in 32 bits, so it is refused; the pending error
        // tells the error reply why.
        if (value->cell.number == INT32_MIN) {
            extmain_setPendingError(ERR_ARITHMETIC_OVERFLOW);
            return STATUS_FAILURE;
        }
        value->cell.number = -value->cell.number;
        return STATUS_OK;
    }
    if (value->type != VALUE_DECIMAL) return STATUS_FAILURE;
    const char *text = value->cell.text ? value->cell.text : "";
    // A blank field reads as an empty text: no number, so nothing to negate
    // (a lone "-" stored in a numeric field would be no number either).
    if (text[0] == '\0') return STATUS_OK;
    if (text[0] == '-') {
        // Dropping the sign needs no new block. The old length covers the remaining digits and the
        // NUL: for "-12" three bytes move.
        std::memmove(value->cell.text, text + 1, std::strlen(text));
        return STATUS_OK;
    }
    size_t n = std::strlen(text);
    // Two extra bytes hold the minus and the NUL. The old text is released only once the new one
    // exists, so running out of memory leaves the value unchanged.
    auto *negated = static_cast<char *>(dlmSystem_apxMalloc(n + 2));
    if (!negated) return STATUS_FAILURE;
    negated[0] = '-';
    std::memcpy(negated + 1, text, n + 1);
    dlmSystem_apxFree(value->cell.text);
    value->cell.text = negated;
    return STATUS_OK;
}

int32_t isNumericValue(const SqlValue *value) {
    return value && (value->type == VALUE_DECIMAL || value->type == VALUE_INTEGER) ? 1 : 0;
}

// Decimal texts go through atof, so a null, empty or non-numeric text gives 0 with STATUS_OK.
int32_t valueToDouble(double *out, const SqlValue *value) {
    if (!out || !value) return STATUS_FAILURE;
    if (value->type == VALUE_DECIMAL) {
        *out = std::atof(value->cell.text ? value->cell.text : "");
        return STATUS_OK;
    }
    if (value->type == VALUE_INTEGER) {
        *out = value->cell.number;
        return STATUS_OK;
    }
    return STATUS_FAILURE;
}

int32_t fieldValueType(int32_t *type, XbaseField *field) {
    if (!type || !field) return STATUS_FAILURE;
    switch (xbase_fieldType(field)) {
    case 'C':
        *type = VALUE_CHARACTER;
        break;
    case 'D':
        *type = VALUE_DATE;
        break;
    // Decimals decide the type: a numeric field with 2 decimals is VALUE_DECIMAL, one with none is
    // VALUE_INTEGER.
    case 'N':
    case 'F':
        *type = xbase_fieldDecimals(field) > 0 ? VALUE_DECIMAL : VALUE_INTEGER;
        break;
    case 'L':
        *type = VALUE_LOGICAL;
        break;
    // An unknown field type still returns STATUS_OK, so callers must look for VALUE_NONE
    // themselves.
    default:
        *type = VALUE_NONE;
        break;
    }
    return STATUS_OK;
}

} // namespace dbserver
