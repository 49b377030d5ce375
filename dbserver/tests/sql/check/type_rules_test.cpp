// The two type tables: arithmetic result types and what a column accepts,
// each checked over every pair of types (invalid pairs have no type), and
// the column lookups over a FROM list.
#include <algorithm>
#include <map>
#include <tuple>

#include "catalog_setup.h"
#include "sql/check/types.h"
#include "sql/lex/tokens.h"
#include "table/table_ref.h"

using namespace dbserver;

namespace {

constexpr int32_t kAllTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, kNoType};

TEST(TypeRulesTest, ArithmeticResultTypes) {
    // (operator, left, right) -> result; every other combination has no type.
    const std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> valid = {
        {{TOKEN_PLUS, 2, 4}, 2},  {{TOKEN_MINUS, 2, 4}, 2}, {{TOKEN_PLUS, 4, 2}, 2},  {{TOKEN_PLUS, 3, 3}, 3},
        {{TOKEN_MINUS, 3, 3}, 3}, {{TOKEN_STAR, 3, 3}, 3},  {{TOKEN_SLASH, 3, 3}, 3}, {{TOKEN_PLUS, 3, 4}, 3},
        {{TOKEN_MINUS, 3, 4}, 3}, {{TOKEN_STAR, 3, 4}, 3},  {{TOKEN_SLASH, 3, 4}, 3}, {{TOKEN_PLUS, 4, 3}, 3},
        {{TOKEN_MINUS, 4, 3}, 3}, {{TOKEN_STAR, 4, 3}, 3},  {{TOKEN_SLASH, 4, 3}, 3}, {{TOKEN_PLUS, 4, 4}, 4},
        {{TOKEN_MINUS, 4, 4}, 4}, {{TOKEN_STAR, 4, 4}, 4},  {{TOKEN_SLASH, 4, 4}, 4},
    };
    const int32_t operators[] = {TOKEN_PLUS, TOKEN_MINUS, TOKEN_STAR, TOKEN_SLASH, TOKEN_EQ,
                                 TOKEN_AND,  0,           324,        329};
    for (int32_t op : operators)
        for (int32_t left : kAllTypes)
            for (int32_t right : kAllTypes) {
                auto found = valid.find({op, left, right});
                EXPECT_EQ(arithResultType(op, left, right), found == valid.end() ? kNoType : found->second)
                    << op << ": " << left << ", " << right;
            }
}

TEST(TypeRulesTest, AssignmentAcceptance) {
    // Column type -> accepted value types.
    const std::map<int32_t, std::vector<int32_t>> accepted = {
        {1, {1}}, {2, {2}}, {3, {3, 4}}, {4, {3, 4}}, {5, {1, 5}}, {6, {1}},
    };
    for (int32_t column : kAllTypes)
        for (int32_t value : kAllTypes) {
            auto row = accepted.find(column);
            bool accepts = row != accepted.end() &&
                           std::find(row->second.begin(), row->second.end(), value) != row->second.end();
            EXPECT_EQ(assignmentAccepts(column, value), accepts ? 1 : 0) << column << " <- " << value;
        }
}

class ColumnLookupTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        addTable("PUBLIC", "T", "t", {{"A", 1, 10, 0, 1}, {"B", 4, 6, 0, 0}});
        addTable("PUBLIC", "U", "u", {{"B", 3, 8, 2, 1}, {"C", 5, 1, 0, 1}});
        addTable("SMITH", "V", "v", {{"B", 2, 8, 0, 1}});
    }
    // FROM T, U, SMITH.V as the parser lists it: the last table first.
    TableRef *fromList() {
        TableRef *t = newTableRef(nullptr, "T");
        TableRef *u = newTableRef(nullptr, "U");
        TableRef *v = newTableRef("SMITH", "V");
        v->next = u;
        u->next = t;
        return v;
    }
};

TEST_F(ColumnLookupTest, TheFirstListedTableWithTheColumnWins) {
    TableRef *list = fromList();
    ColumnInfo column{};
    EXPECT_EQ(findColumn(&column, list, nullptr, nullptr, "B", 0), 0);
    EXPECT_EQ(column.type, 2); // V's, under its owner SMITH
    EXPECT_EQ(findColumn(&column, list->next, nullptr, nullptr, "B", 0), 0);
    EXPECT_EQ(column.type, 3); // U's
    EXPECT_EQ(findColumn(&column, list, nullptr, nullptr, "A", 0), 0);
    EXPECT_EQ(column.type, 1);
    EXPECT_EQ(findColumn(&column, list, nullptr, nullptr, "Z", 0), STATUS_FAILURE);
    EXPECT_EQ(findColumn(&column, nullptr, nullptr, nullptr, "A", 0), STATUS_FAILURE);
    EXPECT_EQ(findColumn(nullptr, list, nullptr, nullptr, "A", 0), STATUS_FAILURE);
    // A named table is looked up under the owner given, whatever the list.
    EXPECT_EQ(findColumn(&column, nullptr, nullptr, "T", "B", 0), 0);
    EXPECT_EQ(column.type, 4);
    EXPECT_EQ(column.nullsOk, 0);
    EXPECT_EQ(findColumn(&column, list, nullptr, "V", "B", 0), STATUS_FAILURE);
    EXPECT_EQ(findColumn(&column, list, "SMITH", "V", "B", 0), 0);
    // Without a column name: by position.
    EXPECT_EQ(findColumn(&column, nullptr, nullptr, "U", nullptr, 2), 0);
    EXPECT_STREQ(column.name, "C");
    EXPECT_EQ(findColumn(&column, nullptr, nullptr, "U", nullptr, 3), STATUS_FAILURE);

    EXPECT_EQ(findTableEntry(list, "u"), list->next);
    EXPECT_EQ(findTableEntry(list, "V"), list);
    EXPECT_EQ(findTableEntry(list, "W"), nullptr);
    EXPECT_EQ(findTableEntry(list, nullptr), nullptr);
    freeTableRefList(list);
}

} // namespace
