// Matching a generated file name: a fixed prefix, four digits, a suffix.
#ifndef DBSERVER_TESTS_GENERATED_NAME_H
#define DBSERVER_TESTS_GENERATED_NAME_H

#include <algorithm>
#include <string>

// Accepts a text by length, then prefix, suffix and the digits between: with "T" and ".dbf",
// "T0012.dbf" passes and "T012.dbf" fails.
inline bool isGeneratedName(const std::string &text, const std::string &prefix,
                            const std::string &suffix = "") {
    // Must come first: on a shorter text the suffix compare could throw std::out_of_range and the
    // digit scan could run past the end.
    if (text.size() != prefix.size() + 4 + suffix.size()) return false;
    if (text.compare(0, prefix.size(), prefix) != 0) return false;
    if (text.compare(prefix.size() + 4, suffix.size(), suffix) != 0) return false;
    return std::all_of(text.begin() + prefix.size(), text.begin() + prefix.size() + 4,
                       [](char c) { return c >= '0' && c <= '9'; });
}

#endif
