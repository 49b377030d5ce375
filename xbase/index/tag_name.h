// Tag names as both index formats keep them: up to 10 characters,
// letters, digits and '_', not starting with a digit, kept upper case.
#ifndef XBASE_INDEX_TAG_NAME_H
#define XBASE_INDEX_TAG_NAME_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace xbase::index {

constexpr size_t kMaxTagNameLength = 10;

bool isValidTagName(std::string_view name);
std::string upperTagName(std::string_view name);
// Name bytes from a file: up to the first NUL, trailing blanks dropped.
std::string tagNameFromBytes(std::span<const uint8_t> bytes);
bool sameTagName(std::string_view a, std::string_view b);

} // namespace xbase::index

#endif
