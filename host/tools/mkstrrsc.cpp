/* mkstrrsc: compiles a message source into a resource file of string
 * lists. Source lines:
 *     # comment
 *     list N            starts string list N
 *     NUMBER "text"     a member; \" and \\ escape inside the text
 * Usage: mkstrrsc SOURCE OUTPUT.rsc */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "apx_rscfile.h"
#include "rsc_writer.h"

namespace {

// Turns a text file of numbered messages into one resource file. main reads the source line by
// line, collects members under the current list, and encodes and writes the lists only after the
// whole source has parsed, so a bad line leaves the output untouched. parseQuoted gets the rest of
// a member line: a backslash takes the next character as it is, so "a\"b" yields a"b. It returns
// false if the closing quote is missing or anything but blanks follows it.
bool parseQuoted(const std::string &rest, std::string &text) {
    size_t open = rest.find('"');
    if (open == std::string::npos) return false;
    text.clear();
    for (size_t i = open + 1; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\\' && i + 1 < rest.size()) {
            text += rest[++i];
        } else if (c == '"') {
            return rest.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        } else {
            text += c;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: mkstrrsc SOURCE OUTPUT.rsc\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "mkstrrsc: cannot open " << argv[1] << "\n";
        return 1;
    }
    std::map<int32_t, std::vector<rsc::StringListMember>> lists;
    std::vector<int32_t> listOrder;
    bool haveList = false;
    int32_t currentList = 0;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        std::istringstream words(line);
        std::string first;
        // Blank lines yield no word and are skipped along with comments.
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "list") {
            if (!(words >> currentList)) {
                std::cerr << argv[1] << "(" << lineNumber << "): list number expected\n";
                return 1;
            }
            // A list number may come up again later in the source; its members then join the
            // earlier ones and its place in the order stays.
            if (!lists.count(currentList)) listOrder.push_back(currentList);
            // Creates the entry, so a list without members is still written.
            lists[currentList];
            haveList = true;
            continue;
        }
        std::string text;
        char *end = nullptr;
        long number = std::strtol(first.c_str(), &end, 10);
        // The whole first word must be a number: 12a leaves end at the a and is refused. The text
        // is cut from the raw line, because reading it by words would lose its spacing.
        if (!haveList || *end != '\0' || !parseQuoted(line.substr(line.find(first) + first.size()), text)) {
            std::cerr << argv[1] << "(" << lineNumber << "): expected NUMBER \"text\"\n";
            return 1;
        }
        lists[currentList].push_back({static_cast<int32_t>(number), text});
    }
    rsc::ResourceFileWriter writer;
    // Follows first appearance in the source, not the map's sorted order: list 5 before list 2 is
    // written as 5, 2.
    for (int32_t id : listOrder) {
        std::vector<uint8_t> body;
        if (!rsc::encodeStringList(lists[id], body)) {
            std::cerr << "mkstrrsc: a text of list " << id << " is too long\n";
            return 1;
        }
        writer.add(rsc::kStringListType, id, std::move(body));
    }
    std::string error;
    if (!writer.write(argv[2], error)) {
        std::cerr << "mkstrrsc: " << error << "\n";
        return 1;
    }
    return 0;
}
