/* Width, precision and scale of each column type: defaults where the text
 * gives none, fixed sizes for types that have one, and the ranges a given
 * size must lie in. A DECIMAL or NUMERIC scale larger than its precision is
 * refused: no value could be stored in such a column. */
#include "sql/check_data_type.h"

#include "sql/sql_tokens.h"

namespace {

struct DataTypeRule {
    int32_t token;
    bool widthGiven;  // the text may give the width or precision
    int32_t widthDefault, widthMin, widthMax;
    bool scaleGiven;  // the text may give the scale
    int32_t scaleDefault, scaleMax;
};

constexpr DataTypeRule DATA_TYPE_RULES[] = {
    {TOKEN_CHAR, true, 1, 1, 254, false, 0, 0},
    {TOKEN_DECIMAL, true, 19, 1, 19, true, 0, 18},
    {TOKEN_NUMERIC, true, 20, 1, 20, true, 0, 18},
    {TOKEN_INTEGER, false, 11, 0, 0, false, 0, 0},
    {TOKEN_SMALLINT, false, 6, 0, 0, false, 0, 0},
    {TOKEN_REAL, false, 20, 0, 0, false, 18, 0},
    {TOKEN_DOUBLE_PRECISION, false, 20, 0, 0, false, 18, 0},
    {TOKEN_DATE, false, 8, 0, 0, false, 0, 0},
    {TOKEN_LOGICAL, false, 1, 0, 0, false, 0, 0},
};

constexpr int32_t NOT_GIVEN = -1;

} // namespace

int checkDataType(int32_t *width, int32_t *scale, int32_t token) {
    if (!width || !scale) return -1;
    for (const DataTypeRule &rule : DATA_TYPE_RULES) {
        if (rule.token != token) continue;
        int32_t newWidth = rule.widthGiven && *width != NOT_GIVEN ? *width : rule.widthDefault;
        int32_t newScale = rule.scaleGiven && *scale != NOT_GIVEN ? *scale : rule.scaleDefault;
        if (rule.widthGiven && (newWidth < rule.widthMin || newWidth > rule.widthMax)) return -1;
        if (rule.scaleGiven && (newScale < 0 || newScale > rule.scaleMax || newScale > newWidth)) return -1;
        *width = newWidth;
        *scale = newScale;
        return 0;
    }
    return -1;
}
