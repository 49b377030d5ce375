// Splits preprocessed C text into tokens for comparisons: white space and
// comments dropped, adjacent string literals joined, the listing's line
// markers and include notices left out.
#ifndef RESCOMP_TESTS_LEX_C_TOKENS_H
#define RESCOMP_TESTS_LEX_C_TOKENS_H

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace lextest {

// Both notices must begin the line. A source line that merely starts with "file " is kept unless
// it also contains " included from ".
inline bool isListingNotice(const std::string &line) {
    return line.rfind("#line ", 0) == 0 ||
           (line.rfind("file ", 0) == 0 && line.find(" included from ") != std::string::npos);
}

// The text without the listing's own lines.
inline std::string withoutNotices(const std::string &text) {
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The last line may lack a newline; it is still taken, and gets one in the result.
        if (end == std::string::npos) end = text.size();
        line = text.substr(at, end - at);
        if (!isListingNotice(line)) out += line + "\n";
        at = end + 1;
    }
    return out;
}

inline std::vector<std::string> cTokens(const std::string &text) {
    static const char *const punctuators[] = {"...", "<<=", ">>=", "->", "++", "--", "<<", ">>",
                                              "<=",  ">=",  "==",  "!=", "&&", "||", "+=", "-=",
                                              "*=",  "/=",  "%=",  "&=", "|=", "^="};
    std::vector<std::string> tokens;
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            // A backslash takes the next character with it, so \" does not end the literal. A
            // newline does end it, leaving an unclosed literal as a token without its last quote.
            // A backslash at the very end moves i one past n, which the later bound checks and
            // substr tolerate.
            size_t start = i++;
            while (i < n && text[i] != static_cast<char>(c) && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
            if (i < n && text[i] == static_cast<char>(c)) ++i;
            std::string literal = text.substr(start, i - start);
            // Joins a string to a closed string just before it: "first" "second" loses the inner
            // quotes and becomes "firstsecond". Blanks and comments between them have already been
            // dropped. Character constants are never joined.
            if (c == '"' && !tokens.empty() && tokens.back().size() >= 2 && tokens.back()[0] == '"' &&
                tokens.back().back() == '"') {
                tokens.back().pop_back();
                tokens.back() += literal.substr(1);
            } else {
                tokens.push_back(literal);
            }
        } else if (std::isalnum(c) || c == '_' ||
                   (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            size_t start = i;
            // A number also takes dots, and a sign right after e or E, so 2.5e-3 is one token; in
            // a name the same characters end the token.
            bool number = std::isdigit(c) || c == '.';
            while (i < n) {
                unsigned char d = static_cast<unsigned char>(text[i]);
                if (std::isalnum(d) || d == '_' || (number && d == '.')) {
                    ++i;
                } else if (number && (d == '+' || d == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')) {
                    ++i;
                } else {
                    break;
                }
            }
            tokens.push_back(text.substr(start, i - start));
        } else {
            std::string token(1, static_cast<char>(c));
            // Longer forms come before their own prefixes and the first match wins: "<<=" must be
            // tried before "<<", or it would split into "<<" and "=". With no match, the single
            // character is the token.
            for (const char *p : punctuators)
                if (text.compare(i, std::strlen(p), p) == 0) {
                    token = p;
                    break;
                }
            tokens.push_back(token);
            i += token.size();
        }
    }
    return tokens;
}

// One string per token list, so that a failed comparison prints both sequences readably.
inline std::string joined(const std::vector<std::string> &tokens) {
    std::string out;
    for (const std::string &t : tokens) out += (out.empty() ? "" : " ") + t;
    return out;
}

} // namespace lextest

#endif
