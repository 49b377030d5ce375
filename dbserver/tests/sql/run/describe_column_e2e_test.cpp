// DS_DescribeColumn: the five reply words of a column by type, and names
// that are bounded by their 32-byte fields and cannot add anything to the
// statement the server describes.
#include "apx_dbreply.h"
#include "sql_exec_fixture.h"

namespace {

struct ColumnWords {
    const char *column;
    uint16_t type, width, decimals, size, nullable;
};

class DescribeColumnTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER NOT NULL, N NUMERIC(10,2), C CHAR(20) NOT NULL, D DATE, "
                       "L LOGICAL, S SMALLINT)"),
                  0)
            << lastCode();
    }
    ServerRequest describe(const char *table, const char *column) {
        ServerRequest request =
            withNames(DS_DescribeColumn, OFFSET_COLUMN_TABLE_NAME, table, OFFSET_COLUMN_NAME, column);
        send(request);
        return request;
    }
    // As describe(), but the names are copied in whole (no terminating NUL
    // when they fill their fields).
    ServerRequest describeRaw(const std::string &table, const std::string &column) {
        ServerRequest request = host::makeRequest(DS_DescribeColumn);
        std::memcpy(requestText(&request, OFFSET_COLUMN_TABLE_NAME), table.data(),
                    std::min<size_t>(table.size(), TABLE_NAME_SIZE));
        std::memcpy(requestText(&request, OFFSET_COLUMN_NAME), column.data(),
                    std::min<size_t>(column.size(), TABLE_NAME_SIZE));
        if (column.size() > TABLE_NAME_SIZE)
            std::memcpy(requestText(&request, OFFSET_COLUMN_NAME + TABLE_NAME_SIZE),
                        column.data() + TABLE_NAME_SIZE, column.size() - TABLE_NAME_SIZE);
        send(request);
        return request;
    }
};

TEST_P(DescribeColumnTest, ReplyWordsByType) {
    const ColumnWords cases[] = {
        {"N", 2, 0, 2, 2560, 1}, {"C", 1, 20, 0, 0, 0},   {"L", 4, 0, 1, 0, 1},
        {"D", 3, 8, 0, 0, 1},    {"K", 4, 0, 0, 2816, 0}, {"S", 4, 0, 0, 1536, 1},
    };
    for (const ColumnWords &c : cases) {
        ServerRequest request = describe("T", c.column);
        EXPECT_EQ(request.status, 0) << c.column << " code " << intAt(request, OFFSET_ERROR_CODE);
        EXPECT_EQ(request.length, 74) << c.column;
        EXPECT_EQ(requestWord(&request, OFFSET_COLUMN_TYPE), c.type) << c.column;
        EXPECT_EQ(requestWord(&request, OFFSET_COLUMN_WIDTH), c.width) << c.column;
        EXPECT_EQ(requestWord(&request, OFFSET_COLUMN_DECIMALS), c.decimals) << c.column;
        EXPECT_EQ(requestWord(&request, OFFSET_COLUMN_SIZE), c.size) << c.column;
        EXPECT_EQ(requestWord(&request, OFFSET_COLUMN_NULLABLE), c.nullable) << c.column;
    }
}

TEST_P(DescribeColumnTest, UnknownNamesAnswerNoStatement) {
    for (auto [table, column] : {std::pair{"T", "NOPE"}, {"NOPE", "K"}, {"", "K"}, {"T", ""}}) {
        ServerRequest request = describe(table, column);
        EXPECT_EQ(request.status, -100) << table << "." << column;
        EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2007) << table << "." << column;
        EXPECT_EQ(request.length, 516);
    }
}

// Names that fill their fields are read no further than the field; names
// that are not plain identifiers are refused before any statement text is
// built from them.
TEST_P(DescribeColumnTest, NamesAreBoundedAndMustBePlain) {
    const std::string longName(32, 'T');
    ServerRequest request = describeRaw(longName, "K");
    EXPECT_EQ(request.status, -100);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2007);
    request = describeRaw("T", std::string(32, 'K') + " FROM T");
    EXPECT_EQ(request.status, -100);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2007);

    const std::pair<const char *, const char *> crafted[] = {
        {"T WHERE K = 1", "K"},
        {"T", "K FROM T WHERE K"},
        {"T", "K, C"},
        {"T", "*"},
        {"T", "K + 1"},
        {"T", "'K'"},
        {"T,T", "K"},
        {"T", "K\tFROM"},
        {"T.", "K"},
        {"T", ".K"},
    };
    for (auto [table, column] : crafted) {
        request = describe(table, column);
        EXPECT_EQ(request.status, -100) << table << " / " << column;
        EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2007) << table << " / " << column;
    }
    // A qualified column stays a plain name.
    request = describe("T", "T.K");
    EXPECT_EQ(request.status, 0) << intAt(request, OFFSET_ERROR_CODE);
    EXPECT_EQ(requestWord(&request, OFFSET_COLUMN_TYPE), 4);
}

INSTANTIATE_FOR_THIS_MODULE(DescribeColumnTest);

} // namespace
