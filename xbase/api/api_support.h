// Small helpers shared by the C entry points.
#ifndef XBASE_API_API_SUPPORT_H
#define XBASE_API_API_SUPPORT_H

#include <string>

#include "core/handle.h"

namespace xbase {

// The settings' date picture, bounded and never empty.
inline std::string datePictureOf(const XbaseSettings *settings) {
    if (!settings) return "MM/DD/YY";
    size_t n = 0;
    while (n < sizeof settings->datePicture && settings->datePicture[n] != '\0') ++n;
    std::string picture(settings->datePicture, n);
    return picture.empty() ? "MM/DD/YY" : picture;
}

inline const FieldDef &fieldDefOf(const XbaseField *field) {
    return field->table->dbf().fields()[size_t(field->index)];
}

} // namespace xbase

#endif
