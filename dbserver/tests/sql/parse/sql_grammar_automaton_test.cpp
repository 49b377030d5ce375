// The generated parser's automaton, as the generator reports it: its state
// count, and as its only conflicts the reduce/reduce conflicts of the one
// state where a parenthesised expression and a parenthesised prime
// expression meet, settled for the expression.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Loads the generator's text report into raw lines plus a map from rule number to rule text, then
// checks the lines by pattern. readReport hands lines to readRuleLine until the first state block,
// and each test loads a report of its own. The conflict test collects rule numbers from the
// conflict lines and looks them up in the map, so it compares rule texts and does not depend on
// how the rules are numbered.
struct GrammarReport {
    std::vector<std::string> lines;
    std::map<int, std::string> rules; // number -> "lhs : right side"
};

// A text of blanks only has no first character to keep, so it is tested for npos before substr,
// which would throw on that position.
std::string trimmed(const std::string &text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The rule listing at the top of the report: "  12  lhs : right side" for a
// rule's first production, "  13      | right side" for the others.
void readRuleLine(const std::string &line, std::string &lhs, std::map<int, std::string> &rules) {
    int number = 0, used = 0;
    // %n stores how many characters were read but does not count in the result, so a match returns
    // 1. For "  12  lhs : right side" it leaves used at 6, where the left side starts.
    if (std::sscanf(line.c_str(), " %d %n", &number, &used) != 1) return;
    std::string rest = trimmed(line.substr(static_cast<size_t>(used)));
    // An alternative names no left side, so it takes the one from the last full rule. The caller
    // must therefore pass the same lhs for the whole listing.
    if (rest.rfind("| ", 0) == 0) {
        rules[number] = lhs + " : " + trimmed(rest.substr(2));
        return;
    }
    size_t colon = rest.find(" : ");
    if (colon == std::string::npos) return;
    lhs = rest.substr(0, colon);
    rules[number] = lhs + " : " + trimmed(rest.substr(colon + 3));
}

GrammarReport readReport() {
    GrammarReport report;
    std::ifstream in(SQL_GRAMMAR_REPORT);
    std::string line, lhs;
    bool inGrammar = true;
    while (std::getline(in, line)) {
        report.lines.push_back(line);
        // The flag never goes back to true, so numbered lines further down cannot overwrite a
        // rule.
        if (line.rfind("state ", 0) == 0 || line.rfind("State ", 0) == 0) inGrammar = false;
        if (inGrammar) readRuleLine(line, lhs, report.rules);
    }
    return report;
}

TEST(SqlGrammarAutomatonTest, StateCount) {
    GrammarReport report = readReport();
    // A report that cannot be opened reads as no lines, so this stops the test and prints its
    // path.
    ASSERT_FALSE(report.lines.empty()) << SQL_GRAMMAR_REPORT;
    bool found = false;
    for (const std::string &line : report.lines) {
        int rules = 0, states = 0;
        if (std::sscanf(line.c_str(), "%d grammar rules, %d states", &rules, &states) == 2) {
            found = true;
            EXPECT_EQ(states, 247);
        }
    }
    // Without this, a report with no matching summary line would pass with the state count
    // unchecked.
    EXPECT_TRUE(found);
    for (const std::string &line : report.lines)
        EXPECT_EQ(line.find("never reduced"), std::string::npos) << line;
}

TEST(SqlGrammarAutomatonTest, OnlyConflictsAreTheParenthesisedExpressions) {
    GrammarReport report = readReport();
    ASSERT_FALSE(report.lines.empty()) << SQL_GRAMMAR_REPORT;

    std::vector<std::string> summaries;
    std::set<int> states;
    std::set<std::string> pairs, tokens;
    int conflicts = 0, chosen = 0, other = 0;
    for (const std::string &line : report.lines) {
        int state = 0, first = 0, second = 0;
        char what[64] = "";
        char token[64] = "";
        // The set stops at the full stop, and 63 characters leave room for the terminator in what.
        if (std::sscanf(line.c_str(), "State %d contains %63[^.].", &state, what) == 2)
            summaries.push_back(what);
        if (line.find("shift/reduce") != std::string::npos) ADD_FAILURE() << line;
        if (std::sscanf(line.c_str(), "%d: reduce/reduce conflict (reduce %d, reduce %d) on %63s", &state,
                        &first, &second, token) == 4) {
            ++conflicts;
            states.insert(state);
            pairs.insert(std::to_string(first) + "/" + std::to_string(second));
            tokens.insert(token);
            chosen = first;
            other = second;
        }
    }
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0], "23 reduce/reduce conflicts");
    EXPECT_EQ(conflicts, 23);
    // As many distinct tokens as conflicts means that no token conflicts twice.
    EXPECT_EQ(tokens.size(), 23u);
    EXPECT_EQ(states.size(), 1u);
    // chosen and other hold the numbers of the last conflict line; a single pair makes them stand
    // for all 23.
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(report.rules[chosen], "expression : '(' expression ')'");
    EXPECT_EQ(report.rules[other], "prime_expression : '(' expression ')'");
    // Yacc settles a reduce/reduce conflict for the rule that comes first in the grammar, so the
    // order of these two rules decides the outcome.
    EXPECT_LT(chosen, other);

    // The conflict state reduces by the expression rule whatever follows.
    std::string header = "state " + std::to_string(*states.begin());
    bool inState = false, reducesChosen = false;
    for (const std::string &line : report.lines) {
        // The whole line is compared, so "state 4" is not taken for "state 45", and the next state
        // line ends the block.
        if (line.rfind("state ", 0) == 0) inState = line == header;
        if (!inState) continue;
        if (line.find("reduce " + std::to_string(chosen)) != std::string::npos) reducesChosen = true;
        EXPECT_EQ(line.find("reduce " + std::to_string(other)), std::string::npos) << line;
    }
    EXPECT_TRUE(reducesChosen);
}

} // namespace
