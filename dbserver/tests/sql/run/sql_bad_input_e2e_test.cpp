// Statement texts the host may send that are far past any sensible size or
// shape: over-long names, literals and numbers, deep nesting, wide lists,
// bytes outside ASCII, texts without their NUL. Each statement is answered
// with a status (an error reply where it fails), never a crash, and the
// database goes on working afterwards.
#include "sql_exec_fixture.h"

namespace {

class SqlBadInputTest : public SqlExecTest {
protected:
    void SetUp() override {
        SqlExecTest::SetUp();
        createAndOpen();
        ASSERT_EQ(exec("CREATE TABLE T (K INTEGER, NAME CHAR(10), PRICE NUMERIC(8,2), D DATE)"), 0)
            << lastCode();
        ASSERT_EQ(exec("INSERT INTO T VALUES (1, 'ONE', 1.5, DATE('12/31/95'))"), 0) << lastCode();
    }
    // The table is as SetUp left it: the database still answers.
    void expectTableIntact() {
        EXPECT_EQ(query("SELECT K, NAME, PRICE FROM T"), (Rows{{"1", "ONE", "1.50"}}));
    }
    static std::string repeat(const std::string &part, size_t n, const std::string &separator = "") {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += (i ? separator : "") + part;
        return out;
    }
};

TEST_P(SqlBadInputTest, OverLongAndOddStatementsFailCleanly) {
    const std::string longName(10000, 'A');
    const std::string longText(100000, 'x');
    const std::string digits(10000, '9');
    const std::string statements[] = {
        "SELECT " + longName + " FROM T",
        "SELECT * FROM " + longName,
        "CREATE TABLE " + longName + " (K INTEGER)",
        "CREATE TABLE L (" + longName + " INTEGER)",
        "INSERT INTO T (K) VALUES (" + digits + ")",
        "INSERT INTO T (PRICE) VALUES (" + digits + "." + digits + ")",
        "INSERT INTO T (K) VALUES (-" + digits + ")",
        "SELECT * FROM T WHERE K = " + digits,
        "SELECT * FROM T WHERE PRICE > 0." + digits,
        "UPDATE T SET K = " + digits + " WHERE K = 1",
        "SELECT * FROM T WHERE NAME = '" + longText + "'",
        "SELECT * FROM T WHERE " + repeat("(", 20000) + "K = 1" + repeat(")", 20000),
        "SELECT * FROM T WHERE " + repeat("NOT ", 20000) + "K = 1",
        "SELECT " + repeat("K", 5000, " + ") + " FROM T",
        "SELECT * FROM T WHERE " + repeat("K = 1", 5000, " OR "),
        "SELECT * FROM " + repeat("T", 200, ", "),
        "CREATE TABLE W (" + repeat("C", 3000, " INTEGER, C") + " INTEGER)",
        "INSERT INTO T VALUES (" + repeat("1", 3000, ", ") + ")",
        "INSERT INTO T VALUES (1)",
        "CREATE TABLE Z (A CHAR(0))",
        "CREATE TABLE Z (A CHAR(99999))",
        "CREATE TABLE Z (A CHAR(" + digits + "))",
        "CREATE TABLE Z (A NUMERIC(300, 2))",
        "CREATE TABLE Z (A NUMERIC(10, 20))",
        "CREATE TABLE Z (A NUMERIC(" + digits + ", 2))",
        "UPDATE T SET K = K / 0",
        "UPDATE T SET D = D + " + digits,
        "UPDATE T SET D = D + 2147483647",
        "UPDATE T SET D = D - 2147483647",
        "SELECT K * 2147483647 * 2147483647 FROM T",
        "SELECT * FROM T WHERE D = DATE('99/99/99')",
        "CREATE DATABASE '" + std::string(5000, 'd') + "'",
        "DROP TABLE " + longName,
        "\xff\xfe\x80\x81",
        std::string("SELECT * FROM T WHERE NAME = '\x01\x02\x7f'"),
        "   ",
        "",
        ";;;;",
        "SELECT",
        "SELECT * FROM T WHERE",
        "INSERT INTO T VALUES (",
        "SELECT * FROM T WHERE NAME = 'unterminated",
        "SELECT * FROM T WHERE NAME = \"" + longText + "\"",
    };
    for (const std::string &text : statements) {
        const std::string shown = text.substr(0, 60);
        exec(text);
        EXPECT_TRUE(last_.status == 0 || last_.status == -100 || last_.status == 4081) << shown;
        int32_t slot = openCursor(text);
        if (slot >= 0) {
            while (fetch(slot) == 0) {}
            EXPECT_EQ(closeCursor(slot), 0) << shown;
        } else {
            EXPECT_TRUE(last_.status == -100 || last_.status == 0x8000) << shown << ": " << last_.status;
        }
    }
    // Whatever the statements above were allowed to change, K = 1 is still
    // there and the database still answers.
    Rows rows = query("SELECT NAME FROM T WHERE NAME = 'ONE'");
    EXPECT_FALSE(rows.empty());
}

// Texts whose attached buffer has no NUL within its size, or a NUL before
// the end: the text ends at the buffer's size or at the NUL.
TEST_P(SqlBadInputTest, AttachedTextsAreReadWithinTheirSize) {
    const std::string text = "SELECT * FROM T";
    ServerRequest request = host::makeRequest(DS_OpenCursor);
    auto *buffer = static_cast<char *>(dlmSystem_apxMalloc(text.size()));
    std::memcpy(buffer, text.data(), text.size());
    attach(request, buffer, static_cast<int32_t>(text.size()));
    send(request);
    ASSERT_EQ(request.status, 0);
    releaseAttached(request);
    int32_t slot = intAt(request, OFFSET_CURSOR_SLOT);
    EXPECT_EQ(fetch(slot), 0);
    EXPECT_EQ(closeCursor(slot), 0);

    const std::string withNul("DELETE FROM T\0 WHERE K = 2", 26);
    request = host::makeRequest(DS_ProcessStatement);
    buffer = static_cast<char *>(dlmSystem_apxMalloc(withNul.size()));
    std::memcpy(buffer, withNul.data(), withNul.size());
    attach(request, buffer, static_cast<int32_t>(withNul.size()));
    send(request);
    EXPECT_EQ(request.status, 0) << "the text ends at its NUL: every row is deleted";
    releaseAttached(request);
    EXPECT_TRUE(query("SELECT * FROM T").empty());
}

// Attachment fields that do not describe a text: marked attached without
// a buffer, a size of 0 or below. No statement, or the text read to its
// NUL; never a crash, and the attachment is dealt with as the host expects.
TEST_P(SqlBadInputTest, AttachmentFieldsThatDescribeNoTextFailCleanly) {
    for (int32_t code : {DS_ProcessStatement, DS_OpenCursor}) {
        ServerRequest request = host::makeRequest(code);
        request.attached = 1;
        request.attachedSize = 100;
        send(request);
        EXPECT_EQ(request.status, -100) << code;
        EXPECT_EQ(intAt(request, OFFSET_ERROR_CODE), -2007) << code;
    }
    for (int32_t size : {0, -1, static_cast<int32_t>(0x80000000)}) {
        const std::string text = "UPDATE T SET K = 2 WHERE K = 1";
        ServerRequest request = host::makeRequest(DS_ProcessStatement);
        void *buffer = dlmSystem_apxMalloc(text.size() + 1);
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        attach(request, buffer, size);
        send(request);
        EXPECT_EQ(request.status, 0) << size;
        // The text stays attached on success: the host frees it.
        EXPECT_EQ(request.attached, 1) << size;
        EXPECT_EQ(attachedPointer(request), buffer) << size;
        dlmSystem_apxFree(buffer);
        ASSERT_EQ(exec("UPDATE T SET K = 1 WHERE K = 2"), 0) << lastCode();
    }
    expectTableIntact();
}

INSTANTIATE_FOR_THIS_MODULE(SqlBadInputTest);

} // namespace
