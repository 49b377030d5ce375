// Sub-requests 4 to 7 of DS_AdditionalRequest through the request
// protocol: the one-row query (as an array and into the caller's buffer),
// and the open, fetch and close of the link query with its row header,
// which the caller frees after the close.
#include <memory>

#include "linkage_fixture.h"

namespace {

// Sends query sub-requests in the same form a client does and checks status, reply length and the
// memory handed back. Small helpers fill a request block, send it and return the status, so a test
// reads as a sequence of opens, fetches and closes. The open query is kept by the server between
// requests: a second open is refused until a close, and a fetch needs an open before it. Row
// arrays belong to the caller from the first successful fetch on and are freed after the close.
// The last suite repeats the requests with no database open.
class SimpleQueryTest : public LinkageTest {
protected:
    struct OneRow {
        int32_t status;
        int32_t totalLength;
        int32_t columnCount;
        std::vector<std::string> values;
    };
    // Sub-request 4 with asArray; the array and texts are freed here.
    OneRow oneRowAsArray(const char *query) {
        char **values = nullptr;
        OneRowQueryRequest block{};
        block.subCode = LINK_ONE_ROW_QUERY;
        // The two counts start at -1 so that a refusal before they are written can be seen: a bad
        // table name leaves the column count at -1, while a bad condition comes after it was set
        // to 7.
        block.totalLength = -1;
        block.columnCount = -1;
        block.asArray = 1;
        block.values = &values;
        block.query = query;
        ServerRequest request = subRequest(&block);
        EXPECT_EQ(request.length, 8);
        EXPECT_EQ(intAt(request, OFFSET_SUB_REPLY_LENGTH), LINK_ONE_ROW_QUERY_REPLY);
        OneRow row{request.status, block.totalLength, block.columnCount, {}};
        // The column count alone can't guard the loop: a query without a match reports 7 columns
        // but hands out no array, and the pointer is then still null.
        if (values) {
            for (int32_t i = 0; i < block.columnCount; ++i) {
                row.values.push_back(values[i]);
                dlmSystem_apxFree(values[i]);
            }
            dlmSystem_apxFree(values);
        }
        return row;
    }
    int32_t openQuery(const char *query, int32_t withColumns) {
        OpenQueryRequest block{LINK_OPEN_QUERY, query, withColumns};
        ServerRequest request = subRequest(&block);
        EXPECT_EQ(request.length, 8);
        EXPECT_EQ(intAt(request, OFFSET_SUB_REPLY_LENGTH), LINK_OPEN_QUERY_REPLY);
        return request.status;
    }
    int32_t fetch(QueryRowHeader *header) {
        FetchRowRequest block{LINK_FETCH_ROW, header};
        ServerRequest request = subRequest(&block);
        EXPECT_EQ(request.length, 8);
        EXPECT_EQ(intAt(request, OFFSET_SUB_REPLY_LENGTH), LINK_FETCH_ROW_REPLY);
        return request.status;
    }
    int32_t closeQuery() {
        // A close needs no more than the sub-code, so the block is a single integer. The reply has
        // no data and answers 0 even when no query is open.
        int32_t block = LINK_CLOSE_QUERY;
        ServerRequest request = subRequest(&block);
        EXPECT_EQ(request.length, 0);
        return request.status;
    }
    // What the caller does after the close: free every text, then the arrays.
    static void freeHeader(QueryRowHeader &header) {
        for (char **texts : {header.names, header.values}) {
            if (!texts) continue;
            for (int32_t i = 0; i < header.n; ++i) dlmSystem_apxFree(texts[i]);
            dlmSystem_apxFree(texts);
        }
        for (uint16_t *words :
             {header.types, header.widths, header.decimals, header.widthsAgain, header.nullsOk})
            dlmSystem_apxFree(words);
        header = QueryRowHeader{};
    }
    // Open, fetch until 1, close: the first column of every row.
    std::vector<std::string> firstColumn(const char *query) {
        std::vector<std::string> out;
        int32_t opened = openQuery(query, 0);
        // An open that finds no row answers 1 and still holds the query, so 1 is accepted here and
        // the close below is needed in that case too.
        EXPECT_TRUE(opened == 0 || opened == 1) << query << ": " << opened;
        // One header serves the whole loop, because the fetches hand out the same arrays with new
        // values in them. The texts are copied in the loop for that reason, and the arrays are
        // freed once at the end.
        QueryRowHeader header{};
        int32_t fetched;
        while ((fetched = fetch(&header)) == 0) out.push_back(header.values[0]);
        EXPECT_EQ(fetched, STATUS_NO_MORE_ROWS) << query;
        EXPECT_EQ(closeQuery(), 0);
        // With no row fetched the header was not handed out: values is null and the close has
        // freed the arrays on the server's side.
        if (header.values) freeHeader(header);
        return out;
    }
};

TEST_P(SimpleQueryTest, OneRowAsArray) {
    OneRow row = oneRowAsArray("select * from PARTS where dqlink = 41");
    ASSERT_EQ(row.status, 0);
    EXPECT_EQ(row.columnCount, 7);
    ASSERT_EQ(row.values.size(), 7u);
    // Numbers keep their leading blanks, as 41 fills its field of 8 with six blanks before it,
    // while text such as Bolt loses the blanks after it. The seventh field, NOTES, is left out
    // here and enters only through the count and the total.
    const std::vector<std::string> expected = {"      41", "P41", "Bolt", "    1.25", "19951231", "T"};
    EXPECT_EQ(std::vector<std::string>(row.values.begin(), row.values.begin() + 6), expected)
        << "field texts without trailing blanks, in field order";
    int32_t total = 0;
    for (const std::string &value : row.values) total += static_cast<int32_t>(value.size() + 1);
    EXPECT_EQ(row.totalLength, total);

    row = oneRowAsArray("select name, partno from parts where name = 'Washer'");
    ASSERT_EQ(row.status, 0);
    EXPECT_EQ(row.columnCount, 2);
    EXPECT_EQ(row.values, (std::vector<std::string>{"Washer", "P0A"})) << "in list order";
    EXPECT_EQ(row.totalLength, 11);
}

TEST_P(SimpleQueryTest, OneRowIntoABufferOfTheContractedSize) {
    // The contract: the sum over the columns of field width + 1, here all used.
    const size_t size = (6 + 1) + (10 + 1) + (8 + 1);
    // The buffer has exactly 7 + 11 + 9 = 27 bytes, so one byte too many would land outside the
    // allocation, where a memory checker can notice it.
    auto buffer = std::make_unique<char[]>(size);
    OneRowQueryRequest block{};
    block.subCode = LINK_ONE_ROW_QUERY;
    block.buffer = buffer.get();
    block.query = "select partno, name, price from PARTS where partno = 'FULL06'";
    ServerRequest request = subRequest(&block);
    ASSERT_EQ(request.status, 0);
    EXPECT_EQ(block.columnCount, 3);
    EXPECT_EQ(block.totalLength, static_cast<int32_t>(size));
    // The length is given because the text holds NUL bytes. The literal is split before 12345.67
    // since \0 followed by 12 would be read as the single octal escape \012.
    EXPECT_EQ(std::string(buffer.get(), size), std::string("FULL06\0ABCDEFGHIJ\0"
                                                           "12345.67\0",
                                                           size));

    // Shorter values: each with its NUL, one after the other.
    block.query = "select name, partno from PARTS where dqlink = 7";
    request = subRequest(&block);
    ASSERT_EQ(request.status, 0);
    // Boltless takes 8 + 1 bytes and P7 takes 2 + 1. Just these 12 bytes are compared, as the rest
    // of the buffer may still hold the first row.
    EXPECT_EQ(block.totalLength, 12);
    EXPECT_EQ(std::string(buffer.get(), 12), std::string("Boltless\0P7\0", 12));
}

TEST_P(SimpleQueryTest, OneRowWithoutMatchOrOnBadInput) {
    // The column count shows how far a request got. A text the reader refuses, or an unknown
    // table, leaves it at -1; an unknown column comes after the count of the list, here 1; a
    // refused condition comes after the star was expanded to 7 columns. The doubled > has a code
    // of its own, -2004, and not the syntax error.
    const struct {
        const char *query;
        int32_t status;
        int32_t columnCount;
    } cases[] = {
        {"select name from PARTS where name = 'None'", STATUS_NO_MORE_ROWS, 1},
        {"select * from EMPTY", STATUS_NO_MORE_ROWS, 7},
        {"select * from PARTS where dqlink = 99", STATUS_NO_MORE_ROWS, 7},
        {"select * from PARTS ", ERR_SQL_SYNTAX, -1},
        {"Select * from PARTS", ERR_SQL_SYNTAX, -1},
        {"select * from NOSUCH", STATUS_FAILURE, -1},
        {"select nosuch from PARTS", -2002, 1},
        {"select * from PARTS where nosuch = 'x'", ERR_SQL_SYNTAX, 7},
        {"select * from PARTS where 'x' = name", ERR_SQL_SYNTAX, 7},
        {"select * from PARTS where name = 'x", ERR_SQL_SYNTAX, 7},
        {"select * from PARTS where dqlink > > 3", -2004, 7},
        {nullptr, STATUS_FAILURE, -1},
    };
    for (const auto &c : cases) {
        OneRow row = oneRowAsArray(c.query);
        const char *label = c.query ? c.query : "(null)";
        EXPECT_EQ(row.status, c.status) << label;
        EXPECT_EQ(row.columnCount, c.columnCount) << label;
        EXPECT_TRUE(row.values.empty()) << label;
    }
}

// The code a simple query left pending belongs to that query: a later
// failing sub-request 1 or 2 does not report it as its own.
TEST_P(SimpleQueryTest, ALaterFailureDoesNotReportAnEarlierQuerysCode) {
    // The failed describe gives a known code, -2001, to compare with. It differs from the -2003
    // the query leaves pending, so a leaked code shows up as the wrong number.
    const int32_t lastCode = intAt(describeTable("NOSUCH"), 24);
    ASSERT_EQ(lastCode, -2001);
    ASSERT_EQ(oneRowAsArray("Select * from PARTS").status, ERR_SQL_SYNTAX);
    int32_t value = 0;
    ServerRequest request = highest("NOSUCH", &value);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), lastCode) << "the pair of the last reply, not -2003";

    ASSERT_EQ(oneRowAsArray("Select * from PARTS").status, ERR_SQL_SYNTAX);
    RowToWorkFileRequest copy{};
    copy.keyText = "41";
    copy.keyColumn = "DQLINK";
    copy.sourceTable = "NOSUCH";
    copy.workFile = "work";
    request = toWorkFile(copy);
    EXPECT_EQ(request.status, STATUS_ERROR_REPLY);
    EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), lastCode);
}

TEST_P(SimpleQueryTest, SimpleSelectForms) {
    // The keywords are taken in all lower or all upper case, and mixed forms such as Select or
    // From are refused. Runs of blanks between words are allowed, but a blank after the table name
    // is not when no condition follows.
    const struct {
        const char *query;
        int32_t status;
    } cases[] = {
        {"select * from PARTS", 0},
        {"SELECT * FROM PARTS", 0},
        {"select   *   from   PARTS", 0},
        {"select name,partno from PARTS", 0},
        {"select p.name, p.partno from PARTS", 0},
        {"select * from parts WHERE dqlink = 41", 0},
        {"select * from PARTS ", ERR_SQL_SYNTAX},
        {"Select * from PARTS", ERR_SQL_SYNTAX},
        {"select * From PARTS", ERR_SQL_SYNTAX},
        {"select * from PARTS order by name", ERR_SQL_SYNTAX},
        {"select from PARTS", ERR_SQL_SYNTAX},
        {"select * name from PARTS", ERR_SQL_SYNTAX},
        {"select *", ERR_SQL_SYNTAX},
        {"", ERR_SQL_SYNTAX},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(oneRowAsArray(c.query).status, c.status) << c.query;
        // The one-row query must have let go of its query by now, or this open would be refused as
        // a second one.
        int32_t opened = openQuery(c.query, 1);
        EXPECT_EQ(opened, c.status) << c.query;
        EXPECT_EQ(closeQuery(), 0);
    }
    std::string longText = "select * from PARTS where name = '" + std::string(2100, 'a') + "'";
    EXPECT_EQ(oneRowAsArray(longText.c_str()).status, ERR_SQL_SYNTAX);
    std::string longCondition = "select * from PARTS where name = '" + std::string(1100, 'a') + "'";
    EXPECT_EQ(oneRowAsArray(longCondition.c_str()).status, ERR_SQL_SYNTAX);
}

// The condition rewrite seen through the rows it selects: qualifiers, and
// and or, dates, text literals padded to the field width, and literals
// that hold dots, the words and/or and runs of blanks left as written.
TEST_P(SimpleQueryTest, ConditionsSelectTheirRows) {
    using Names = std::vector<std::string>;
    // 'Bolt' doesn't find Boltless, because the literal is padded to the 10 characters of the
    // field and compared as a whole. 'x. or y' with one blank finds nothing, since the stored name
    // has two; in 'x. OR  y' the upper-case OR stays inside the literal, so just Spring is found.
    // In the last case dqlink 7 or 12 selects two rows and the bare logical field instock keeps
    // one.
    const struct {
        const char *query;
        Names names;
    } cases[] = {
        {"select name from PARTS", {"Bolt", "Boltless", "Washer", "Spring", "x. or  y", "ABCDEFGHIJ"}},
        {"select name from PARTS where name = 'Bolt'", {"Bolt"}},
        {"select name from PARTS where parts.name = 'Bolt'", {"Bolt"}},
        {"select name from PARTS where PARTS.NAME = 'Bolt'", {"Bolt"}},
        {"select name from PARTS where name = 'Bolt' or name = 'Washer'", {"Bolt", "Washer"}},
        {"select name from PARTS where name='Bolt' OR name='Washer'", {"Bolt", "Washer"}},
        {"select name from PARTS where dqlink = 0 and added = DATE('12/31/95')", {"Washer", "Spring"}},
        {"select name from PARTS where dqlink = 0   AND   added = date('12/31/95')", {"Washer", "Spring"}},
        {"select name from PARTS where added > DATE('01/01/97') and parts.price > 1.5", {"ABCDEFGHIJ"}},
        {"select name from PARTS where price < 0.6", {"Boltless", "Washer"}},
        {"select name from PARTS where name = 'x. or  y'", {"x. or  y"}},
        {"select name from PARTS where name = 'x. or y'", {}},
        {"select name from PARTS where name = 'x. OR  y' or name = 'Spring'", {"Spring"}},
        {"select name from PARTS where partno = 'P0C' and name = 'x. or  y'", {"x. or  y"}},
        {"select name from PARTS where dqlink = 99", {}},
        {"select name from PARTS where (dqlink = 7 or dqlink = 12) and instock", {"ABCDEFGHIJ"}},
    };
    for (const auto &c : cases) EXPECT_EQ(firstColumn(c.query), c.names) << c.query;
}

TEST_P(SimpleQueryTest, OpenFetchUntilTheEndThenClose) {
    ASSERT_EQ(openQuery("select dqlink, name, price, added from PARTS where dqlink > 0", 1), 0);
    QueryRowHeader header{};
    ASSERT_EQ(fetch(&header), 0);
    EXPECT_EQ(header.n, 4);
    ASSERT_NE(header.names, nullptr);
    const char *names[] = {"DQLINK", "NAME", "PRICE", "ADDED"};
    // Parallel arrays in select order. PRICE, for example, has type 3, width 8, 2 decimals and
    // null flag 1, while DQLINK has the same width with type 4, no decimals and null flag 0.
    const uint16_t types[] = {4, 1, 3, 2}, widths[] = {8, 10, 8, 8}, decimals[] = {0, 0, 2, 0},
                   nulls[] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(header.names[i], names[i]);
        EXPECT_EQ(header.types[i], types[i]) << i;
        EXPECT_EQ(header.widths[i], widths[i]) << i;
        EXPECT_EQ(header.decimals[i], decimals[i]) << i;
        EXPECT_EQ(header.widthsAgain[i], widths[i]) << i;
        EXPECT_EQ(header.nullsOk[i], nulls[i]) << i;
    }
    EXPECT_STREQ(header.values[1], "Bolt");
    char **values = header.values;
    std::vector<std::string> seen = {header.values[1]};
    // next ends up with the same pointers as header, so the two share one set of blocks and just
    // one of them may be freed.
    QueryRowHeader next{};
    int32_t fetched;
    while ((fetched = fetch(&next)) == 0) {
        EXPECT_EQ(next.values, values) << "the arrays are reused from fetch to fetch";
        EXPECT_EQ(next.names, header.names);
        seen.push_back(next.values[1]);
    }
    EXPECT_EQ(fetched, STATUS_NO_MORE_ROWS);
    EXPECT_EQ(seen, (std::vector<std::string>{"Bolt", "Boltless", "ABCDEFGHIJ"}));
    // header was filled by the first fetch, yet it reads 12 and not 41, because the later fetches
    // wrote through the shared arrays.
    EXPECT_STREQ(header.values[0], "      12") << "the last row stays in the header";
    EXPECT_EQ(fetch(&next), STATUS_NO_MORE_ROWS) << "the end stays the end";
    EXPECT_EQ(closeQuery(), 0);
    // The caller owns the header: freeing it after the close leaves nothing
    // behind (the fixture's ledger check) and nothing is freed twice.
    freeHeader(header);
}

TEST_P(SimpleQueryTest, OpenWithAllColumnsNamesTheFields) {
    ASSERT_EQ(openQuery("select * from PARTS where name = 'Spring'", 1), 0);
    QueryRowHeader header{};
    ASSERT_EQ(fetch(&header), 0);
    ASSERT_EQ(header.n, 7);
    const char *names[] = {"DQLINK", "PARTNO", "NAME", "PRICE", "ADDED", "INSTOCK", "NOTES"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(header.names[i], names[i]);
    EXPECT_EQ(header.types[5], 5);
    EXPECT_STREQ(header.values[2], "Spring");
    // The fetch that meets the end leaves the header's pointers in place, so the same header can
    // still be freed after the close.
    EXPECT_EQ(fetch(&header), STATUS_NO_MORE_ROWS);
    EXPECT_EQ(closeQuery(), 0);
    freeHeader(header);
}

TEST_P(SimpleQueryTest, OpenWithoutColumnsGivesValuesOnly) {
    ASSERT_EQ(openQuery("select partno from PARTS where dqlink = 7", 0), 0);
    QueryRowHeader header{};
    ASSERT_EQ(fetch(&header), 0);
    EXPECT_EQ(header.n, 1);
    EXPECT_EQ(header.names, nullptr);
    EXPECT_EQ(header.types, nullptr);
    EXPECT_EQ(header.nullsOk, nullptr);
    EXPECT_STREQ(header.values[0], "P7");
    EXPECT_EQ(closeQuery(), 0);
    freeHeader(header);
}

TEST_P(SimpleQueryTest, AnOpenWithoutMatchStaysOpen) {
    EXPECT_EQ(openQuery("select * from PARTS where name = 'None'", 1), STATUS_NO_MORE_ROWS);
    EXPECT_EQ(openQuery("select * from PARTS", 1), STATUS_FAILURE) << "one query at a time";
    QueryRowHeader header{};
    EXPECT_EQ(fetch(&header), STATUS_NO_MORE_ROWS);
    EXPECT_EQ(header.values, nullptr) << "no header was handed out; the close frees it";
    EXPECT_EQ(closeQuery(), 0);
    EXPECT_EQ(openQuery("select * from PARTS", 1), 0);
    EXPECT_EQ(closeQuery(), 0) << "a header no fetch handed out goes with the close";
}

TEST_P(SimpleQueryTest, ASecondOpenWhileOneIsOpenFails) {
    ASSERT_EQ(openQuery("select name from PARTS", 1), 0);
    // The refused text would select Boltless first, so a query replaced by mistake would show in
    // the next fetch, which expects Bolt.
    EXPECT_EQ(openQuery("select name from PARTS where dqlink = 7", 1), STATUS_FAILURE);
    QueryRowHeader header{};
    ASSERT_EQ(fetch(&header), 0);
    EXPECT_STREQ(header.values[0], "Bolt") << "the first query is unchanged";
    // The row copy uses the same query and is refused too.
    RowToWorkFileRequest copy{};
    copy.query = "select * from PARTS where dqlink = 7";
    copy.workFile = "work";
    EXPECT_EQ(toWorkFile(copy).status, STATUS_ERROR_REPLY);
    EXPECT_EQ(fetch(&header), 0);
    EXPECT_STREQ(header.values[0], "Boltless");
    EXPECT_EQ(closeQuery(), 0);
    freeHeader(header);
}

TEST_P(SimpleQueryTest, FetchAndCloseWithoutAnOpenQuery) {
    QueryRowHeader header{};
    EXPECT_EQ(fetch(&header), STATUS_FAILURE);
    EXPECT_EQ(closeQuery(), 0);
    ASSERT_EQ(openQuery("select name from PARTS", 1), 0);
    EXPECT_EQ(fetch(nullptr), STATUS_FAILURE);
    EXPECT_EQ(closeQuery(), 0);
    // An open answers plain failure for an unknown column, in the condition or in the list, where
    // the one-row query gives the syntax error or -2002. The -2004 and the refused select form
    // come through unchanged.
    EXPECT_EQ(openQuery("select name from PARTS where nosuch = 'x'", 1), STATUS_FAILURE);
    EXPECT_EQ(openQuery("select name from PARTS where dqlink > > 3", 1), -2004);
    EXPECT_EQ(openQuery("select nosuch from PARTS", 1), STATUS_FAILURE);
    EXPECT_EQ(openQuery("Select name from PARTS", 1), ERR_SQL_SYNTAX);
    EXPECT_EQ(fetch(&header), STATUS_FAILURE) << "none of them stayed open";
}

// A whole session of every sub-request; the fixture checks the ledger.
TEST_P(SimpleQueryTest, AFullSequenceLeavesNothingBehind) {
    int32_t link = -1;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(highest("PARTS", &link).status, 0);
        RowToWorkFileRequest copy{};
        copy.linkOut = &link;
        copy.query = "select * from PARTS where name = 'Washer'";
        copy.workFile = "work";
        EXPECT_EQ(toWorkFile(copy).status, 0);
        // Washer starts with dqlink 0 and has 42 after the first copy. That raises the linked rows
        // from three to four, and later rounds find it at 42 already.
        EXPECT_EQ(link, 42);
        EXPECT_EQ(appendCopy(42, "PARTS", "ARCHIVE").status, 0);
        EXPECT_EQ(oneRowAsArray("select * from PARTS where dqlink = 42").status, 0);
        EXPECT_EQ(firstColumn("select name from PARTS where dqlink > 0").size(), 4u);
        EXPECT_EQ(openQuery("select * from PARTS where name = 'None'", 1), STATUS_NO_MORE_ROWS);
        EXPECT_EQ(closeQuery(), 0);
        EXPECT_EQ(oneRowAsArray("select * from PARTS where 'x' = name").status, ERR_SQL_SYNTAX);
    }
    EXPECT_EQ(readTable("archive").size(), 3u);
}

INSTANTIATE_FOR_THIS_MODULE(SimpleQueryTest);

// Without an open database every sub-request fails through its own
// lookups; a missing sub-request block is a plain failure.
class NoDatabaseTest : public RequestTest {};

TEST_P(NoDatabaseTest, SubRequestsAnswerWithoutADatabase) {
    // Wraps a block in a fresh request and sends it. The block is passed by address, so results
    // the server writes are read from the caller's own block afterwards.
    auto sendBlock = [&](void *block) {
        ServerRequest request = host::makeRequest(DS_AdditionalRequest);
        setRequestPointer(&request, OFFSET_SUB_REQUEST, block);
        send(request);
        return request;
    };
    // -7 is a marker: it must still be there after the failure, as no link number was found.
    HighestLinkRequest highest{LINK_HIGHEST, -7, "PARTS"};
    ServerRequest request = sendBlock(&highest);
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(request.length, 516);
    EXPECT_EQ(highest.highest, -7);

    RowToWorkFileRequest copy{LINK_ROW_TO_WORK_FILE, nullptr, "41", "DQLINK", "PARTS", "work", nullptr, 0};
    request = sendBlock(&copy);
    EXPECT_EQ(request.status, STATUS_ERROR_REPLY);
    EXPECT_EQ(request.length, 516);

    AppendRowCopyRequest append{LINK_APPEND_ROW_COPY, 41, "PARTS", "ARCHIVE"};
    request = sendBlock(&append);
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(request.length, 0);

    char **values = nullptr;
    OneRowQueryRequest one{LINK_ONE_ROW_QUERY, -1, -1, 1, &values, nullptr, 0, "select * from PARTS"};
    request = sendBlock(&one);
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(values, nullptr);

    OpenQueryRequest open{LINK_OPEN_QUERY, "select * from PARTS", 1};
    EXPECT_EQ(sendBlock(&open).status, STATUS_FAILURE);
    QueryRowHeader header{};
    FetchRowRequest fetch{LINK_FETCH_ROW, &header};
    EXPECT_EQ(sendBlock(&fetch).status, STATUS_FAILURE);
    int32_t close = LINK_CLOSE_QUERY;
    request = sendBlock(&close);
    EXPECT_EQ(request.status, 0);
    EXPECT_EQ(request.length, 0);

    // Codes outside the known sub-requests are answered with 0 and no data, not with a failure, so
    // the status does not tell a caller that the code was unknown.
    for (int32_t subCode : {0, 8, -1, 1000}) {
        int32_t block[16] = {subCode};
        request = sendBlock(block);
        EXPECT_EQ(request.status, 0) << subCode;
        EXPECT_EQ(request.length, 0) << subCode;
    }

    request = sendBlock(nullptr);
    EXPECT_EQ(request.status, STATUS_FAILURE);
    EXPECT_EQ(request.length, 0);
}

INSTANTIATE_FOR_THIS_MODULE(NoDatabaseTest);

} // namespace
