// Files this engine writes, read by independent programs from Debian
// packages: dbf_dump (records and memos), python3-dbfread (records and
// memos), pgdbf (records and .fpt memos) and index_dump (every tag's
// entries in order, with their keys where it can print them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::haveCommand;
using xbase::testing::runCommand;
using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// What one record should hold, kept beside the table so that each reader's output can be compared
// with it. The day is text of the form YYYYMMDD, or blank.
struct Row {
    std::string name, code, day, memo;
    double qty = 0;
    bool ok = false;
    bool deleted = false;
};

// Empty parts are kept, so columns hold their places. Text that ends with the separator gives an
// empty last part, and empty text gives one empty part, so the result is never empty.
std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// Takes off trailing blanks only; leading ones stay and count in comparisons.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The order here is the column order that the tests index as v[0] to v[5]. The entry with the null
// name ends the list.
const XbaseFieldInfo kFields[] = {
    {"NAME", 'C', 16, 0}, {"CODE", 'C', 6, 0},  {"QTY", 'N', 10, 2}, {"DAY", 'D', 8, 0},
    {"OK", 'L', 1, 0},    {"NOTE", 'M', 10, 0}, {nullptr, 0, 0, 0},
};
// UNAME is the filtered tag: its entries must go when a record is deleted. COMBO joins a text and
// a number written out, so its key changes when only QTY does. The index test expects exactly
// these six tags.
const XbaseTagInfo kTags[] = {
    {"NAME", "NAME", nullptr, 0, 0},   {"UNAME", "UPPER(NAME)", ".NOT. DELETED()", 0, 0},
    {"CODE", "CODE", nullptr, 1, 0},   {"QTY", "QTY", nullptr, 0, 0},
    {"DAY", "DAY", nullptr, 0, 0},     {"COMBO", "CODE+STR(QTY,10,2)", nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Builds a fresh table for each test and keeps rows_ in step with it: rows_[r - 1] describes
// record r, deleted records included. Any change to the table in SetUp must be made to the row
// too, or every reader will seem wrong.
class InteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("stock.dbf");
        TestSettings t;
        XbaseTable *table = xbase_create(&t.settings, path_.c_str(), kFields, kTags);
        ASSERT_NE(table, nullptr) << t.lastText;
        // A fixed seed gives the same table on each run. Adding or moving a random() call changes
        // all the values drawn after it.
        std::mt19937 random(11);
        for (int i = 0; i < 300; ++i) {
            Row row;
            // Up to 300 names from 1000 values can repeat, which puts equal keys in the NAME tag.
            row.name = "item " + std::to_string(random() % 1000);
            // Capitals make NAME and UNAME differ in order: by bytes "Mixed" comes before "item",
            // but "ITEM" comes before "MIXED".
            if (i % 7 == 0) row.name = "Mixed Case " + std::to_string(i);
            char code[8];
            std::snprintf(code, sizeof code, "C%04d", i);
            row.code = code;
            // Runs from -10000.00 to 9999.99, which fits the field's ten characters. The cast to
            // long comes before the subtraction because the draw is unsigned and would wrap below
            // zero.
            row.qty = double(long(random() % 2000000) - 1000000) / 100.0;
            char day[9];
            // Every eleventh record gets day number 0, which gives a blank date; the readers are
            // expected to show it as empty.
            xbase_dateFromJulian(i % 11 == 0 ? 0 : 2440000 + long(random() % 30000), day);
            row.day = day;
            row.ok = random() % 2;
            // Two records in three keep an empty memo. The others grow with i, up to 321 bytes for
            // i = 297, and hold a line break that the readers must carry through.
            if (i % 3 == 0)
                row.memo = "memo of " + std::to_string(i) + "\nsecond line " + std::string(size_t(i), 'm');
            // The order matters: start the append, blank the record, assign the fields, then
            // append. Only the last call is checked.
            xbase_appendStart(table, 0);
            xbase_blankRecord(table);
            xbase_assignText(xbase_fieldByName(table, "NAME"), row.name.c_str());
            xbase_assignText(xbase_fieldByName(table, "CODE"), row.code.c_str());
            xbase_assignDouble(xbase_fieldByName(table, "QTY"), row.qty);
            xbase_assignText(xbase_fieldByName(table, "DAY"), row.day.c_str());
            xbase_assignText(xbase_fieldByName(table, "OK"), row.ok ? "T" : "F");
            xbase_assignMemo(xbase_fieldByName(table, "NOTE"), row.memo.data(), unsigned(row.memo.size()));
            ASSERT_EQ(xbase_append(table), 0);
            rows_.push_back(row);
        }
        // Some changes after the fact: deletions, new keys, new memos.
        for (long r = 5; r <= 300; r += 17) {
            // Records 5, 22 and so on to 294: 18 deletions, which leave 282 live rows.
            ASSERT_EQ(xbase_go(table, r), 0);
            ASSERT_EQ(xbase_delete(table), 0);
            rows_[size_t(r - 1)].deleted = true;
        }
        for (long r = 2; r <= 300; r += 23) {
            // Records 2, 25 and so on to 278. Record 2 had no memo and gets its first; record 25
            // had one that is replaced. Record 209 is also among the deleted, so keys of a deleted
            // record change too.
            ASSERT_EQ(xbase_go(table, r), 0);
            Row &row = rows_[size_t(r - 1)];
            row.name = "renamed " + std::to_string(r);
            row.qty = -row.qty;
            row.memo = "rewritten memo " + std::to_string(r);
            xbase_assignText(xbase_fieldByName(table, "NAME"), row.name.c_str());
            xbase_assignDouble(xbase_fieldByName(table, "QTY"), row.qty);
            xbase_assignMemo(xbase_fieldByName(table, "NOTE"), row.memo.data(), unsigned(row.memo.size()));
        }
        // Record 278 was changed last and no move follows, so the close has to write it.
        ASSERT_EQ(xbase_close(table), 0);
    }

    // Pointers to the rows not deleted, in record order, as the outside readers list them. They
    // point into rows_ and hold only while it is not changed.
    std::vector<const Row *> liveRows() const {
        std::vector<const Row *> out;
        for (const Row &row : rows_)
            if (!row.deleted) out.push_back(&row);
        return out;
    }

    ScratchDir dir_;
    std::string path_;
    std::vector<Row> rows_;
};

TEST_F(InteropTest, DbfDumpReadsOurRecordsAndMemos) {
    if (!haveCommand("dbf_dump")) GTEST_SKIP() << "dbf_dump not installed";
    // Memos hold line breaks, so fields and records are parted by the bytes 1 and 2, which occur
    // in none of the values. The shell's printf makes them.
    std::string dump =
        runCommand("dbf_dump --fs \"$(printf '\\001')\" --rs \"$(printf '\\002')\" '" + path_ + "'");
    std::vector<std::string> records = split(dump, '\x02');
    // The separator after the last record leaves one empty part.
    if (!records.empty() && records.back().empty()) records.pop_back();
    std::vector<const Row *> live = liveRows();
    ASSERT_EQ(records.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        std::vector<std::string> v = split(records[i], '\x01');
        ASSERT_EQ(v.size(), 6u) << records[i];
        EXPECT_EQ(v[0], live[i]->name);
        EXPECT_EQ(v[1], live[i]->code);
        EXPECT_NEAR(std::strtod(v[2].c_str(), nullptr), live[i]->qty, 1e-9);
        EXPECT_EQ(v[3], trimmed(live[i]->day));
        EXPECT_EQ(v[4], live[i]->ok ? "1" : "0");
        EXPECT_EQ(v[5], live[i]->memo) << "record of " << live[i]->code;
    }
}

TEST_F(InteropTest, DbfreadReadsOurRecordsAndMemos) {
    if (!xbase::testing::fileExists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
    int code = 0;
    // Brings each value to a form the test can compare: dates as YYYYMMDD, a missing date or memo
    // as empty text, the logical as True or False.
    std::string script =
        "import dbfread, sys\n"
        "t = dbfread.DBF(sys.argv[1], encoding='latin1')\n"
        "for r in t:\n"
        "    d = r['DAY'].strftime('%Y%m%d') if r['DAY'] else ''\n"
        "    sys.stdout.write('\\x01'.join([r['NAME'], r['CODE'], repr(r['QTY']), d, str(r['OK']),\n"
        "                                  (r['NOTE'] or '')]) + '\\x02')\n";
    xbase::testing::writeFileBytes(dir_.file("read.py"), std::vector<uint8_t>(script.begin(), script.end()));
    // Error output is joined to the rest so that the next line can tell a missing dbfread, which
    // skips the test, from any other failure, which fails it.
    std::string out =
        runCommand("/usr/bin/python3 '" + dir_.file("read.py") + "' '" + path_ + "' 2>&1", &code);
    if (code != 0 && out.find("No module named") != std::string::npos) GTEST_SKIP() << "no dbfread";
    ASSERT_EQ(code, 0) << out;
    std::vector<std::string> records = split(out, '\x02');
    // The script ends every record with byte 2, so the last part is empty. With no output at all
    // this leaves no records, and the size check fails.
    records.pop_back();
    std::vector<const Row *> live = liveRows();
    ASSERT_EQ(records.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        std::vector<std::string> v = split(records[i], '\x01');
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[0], live[i]->name);
        EXPECT_EQ(v[1], live[i]->code);
        EXPECT_NEAR(std::strtod(v[2].c_str(), nullptr), live[i]->qty, 1e-9);
        EXPECT_EQ(v[3], trimmed(live[i]->day));
        EXPECT_EQ(v[4], live[i]->ok ? "True" : "False");
        EXPECT_EQ(v[5], live[i]->memo);
    }
}

TEST_F(InteropTest, PgdbfReadsOurRecordsAndFptMemos) {
    if (!haveCommand("pgdbf")) GTEST_SKIP() << "pgdbf not installed";
    if (xbase_flavour() != 'F') GTEST_SKIP() << "pgdbf reads .fpt memos only";
    int code = 0;
    std::string out = runCommand("pgdbf -P -m '" + dir_.file("stock.fpt") + "' '" + path_ + "'", &code);
    ASSERT_EQ(code, 0) << out;
    size_t start = out.find("FROM STDIN\n");
    ASSERT_NE(start, std::string::npos) << out;
    // Skips the 11 characters of the marker, line break included; what follows is one
    // tab-separated line per record.
    std::vector<std::string> lines = split(out.substr(start + 11), '\n');
    std::vector<const Row *> live = liveRows();
    // More lines than rows are expected, since the end mark and closing statements follow the
    // data.
    ASSERT_GE(lines.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
        std::vector<std::string> v = split(lines[i], '\t');
        ASSERT_EQ(v.size(), 6u) << lines[i];
        EXPECT_EQ(v[0], live[i]->name);
        EXPECT_NEAR(std::strtod(v[2].c_str(), nullptr), live[i]->qty, 1e-9);
        std::string memo = trimmed(live[i]->memo); // pgdbf drops trailing blanks of texts
        std::string escaped;
        // A line break inside a memo is written as a backslash and an n, so that each record stays
        // on one line. The memos here hold no tab or backslash that would need the same.
        for (char c : memo) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        EXPECT_EQ(v[5], escaped);
    }
    // The end mark must stand right after the last live row, which shows that no deleted record
    // was written.
    EXPECT_EQ(lines[live.size()], "\\.");
}

TEST_F(InteropTest, IndexDumpWalksEveryTagInOurOrder) {
    if (!haveCommand("index_dump")) GTEST_SKIP() << "index_dump not installed";
    bool cdx = xbase_flavour() == 'F';
    std::string indexPath = dir_.file(cdx ? "stock.cdx" : "stock.mdx");
    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path_.c_str());
    ASSERT_NE(table, nullptr);
    int tags = 0;
    for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
        ++tags;
        std::string name = xbase_tagName(tag);
        // These two tags have number keys, which must be dumped as numbers from a .cdx and cannot
        // be compared as text.
        bool numericKeys = name == "QTY" || name == "DAY";
        ASSERT_EQ(xbase_selectTag(table, tag), 0);
        std::vector<std::pair<std::string, long>> ours;
        for (int s = xbase_top(table); s == 0; s = xbase_skip(table, 1)) {
            const char *key = nullptr;
            xbase_tagKeyText(tag, &key);
            // The key is copied into a string here, as the next step of the walk asks for a new
            // one.
            ours.emplace_back(key, xbase_recordNumber(table));
        }
        std::string type = cdx ? (numericKeys ? "--type=num " : "--type=char ") : "";
        std::string dump = runCommand("index_dump " + type + "'" + indexPath + "' " + name + " 2>/dev/null");
        std::vector<std::string> lines = split(dump, '\n');
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        // UNAME must give fewer entries than there are records, for its filter leaves out the
        // deleted ones.
        ASSERT_EQ(lines.size(), ours.size()) << name;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Keys such as "item 12" hold blanks, so only the last one parts key from record
            // number.
            size_t space = lines[i].find_last_of(' ');
            ASSERT_NE(space, std::string::npos);
            long recno = std::atol(lines[i].c_str() + space + 1);
            // Checked for every tag, so even equal keys must come in the same order from both
            // sides.
            EXPECT_EQ(recno, ours[i].second) << name << " entry " << i;
            std::string key = lines[i].substr(0, space);
            if (!numericKeys) {
                EXPECT_EQ(trimmed(key), trimmed(ours[i].first)) << name << " entry " << i;
            } else if (cdx && name == "QTY") {
                EXPECT_NEAR(std::strtod(key.c_str(), nullptr), std::strtod(ours[i].first.c_str(), nullptr),
                            1e-9)
                    << i;
            } else if (cdx && name == "DAY") {
                // The dump prints a date key as its day number while our key text is a date, so
                // ours is converted first. Number keys of an .mdx are compared by record number
                // only.
                EXPECT_EQ(std::atol(key.c_str()), xbase_julianFromDate(ours[i].first.c_str())) << i;
            }
        }
    }
    EXPECT_EQ(tags, 6);
    ASSERT_EQ(xbase_close(table), 0);
}

} // namespace
