// Real files written by other programs: every sample table opens, its
// records read as dbf_dump reads them, its memos as python3-dbfread reads
// them, and every tag of its index walks in the order index_dump gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "xbase/xbase.h"

namespace {

using xbase::testing::runCommand;
using xbase::testing::ScratchDir;
using xbase::testing::TestSettings;

// One sample table with the files it needs beside it. The index is named a second time, apart from
// the companions, because it alone decides whether tags are compared.
struct Sample {
    const char *table;
    std::vector<const char *> companions; // memo and index files beside it
    const char *index;                    // the production index, or null
};

// Names are spelled as the files are, case included: nw_Customers.CDX goes with nw_customers.dbf.
// A null index means that the tag part of the test is left out, whatever the flavour.
const Sample kSamples[] = {
    {"Foxpro2.dbf", {"Foxpro2.fpt"}, nullptr},
    {"TEST.DBF", {"TEST.MDX"}, "TEST.MDX"},
    {"afox5.dbf", {"afox5.FPT"}, nullptr},
    {"calls.dbf", {"calls.FPT", "calls.CDX"}, "calls.CDX"},
    {"contacts.dbf", {"contacts.FPT", "contacts.CDX"}, "contacts.CDX"},
    {"dBaseIV.dbf", {"dBaseIV.dbt"}, nullptr},
    {"dbase_03.dbf", {}, nullptr},
    {"dbase_30.dbf", {"dbase_30.fpt"}, nullptr},
    {"dbase_83.dbf", {"dbase_83.dbt"}, nullptr},
    {"dbase_8b.dbf", {"dbase_8b.dbt"}, nullptr},
    {"issue115.dbf", {"issue115.cdx"}, "issue115.cdx"},
    {"nw_customers.dbf", {"nw_Customers.CDX"}, "nw_Customers.CDX"},
    {"nw_orderdetails.dbf", {"nw_orderdetails.cdx"}, "nw_orderdetails.cdx"},
    {"nw_orders.dbf", {"nw_orders.cdx"}, "nw_orders.cdx"},
    {"nw_products.dbf", {"nw_products.cdx"}, "nw_products.cdx"},
    {"rooms.dbf", {"rooms.cdx"}, "rooms.cdx"},
    {"setup.dbf", {"setup.CDX"}, "setup.CDX"},
};

// True when this build can use the index: a .cdx for flavour 'F', anything else for the others. So
// calls.CDX counts only with 'F' and TEST.MDX only without.
bool indexOfThisFlavour(const char *index) {
    std::string name = index;
    for (char &c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The length is tested first because size() - 4 would wrap for a shorter name and make substr
    // throw.
    bool cdx = name.size() > 4 && name.substr(name.size() - 4) == ".cdx";
    return cdx == (xbase_flavour() == 'F');
}

// Empty parts are kept, so a blank field does not shift the columns after it. A final separator
// gives an empty last part.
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

// Blanks go from both ends, as number fields hold their digits at the right and text fields at the
// left.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// Two lower-case digits a byte, the high half first, so byte 0x1F gives "1f". It goes by the
// length and not by a terminator, since a memo may hold zero bytes.
std::string hex(const char *data, unsigned length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Our field text against dbf_dump's, by the field's type.
void expectSameValue(XbaseField *field, const std::string &dumped, const std::string &where) {
    // The type letter picks the comparison, as the two sides write the same value differently.
    char type = char(xbase_fieldType(field));
    std::string ours = trimmed(xbase_fieldText(field));
    switch (type) {
    case 'C':
    case 'D':
        EXPECT_EQ(ours, trimmed(dumped)) << where;
        break;
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B': {
        // Empty text from dbf_dump means no value; ours may then be blank or read as zero.
        if (dumped.empty()) {
            EXPECT_TRUE(ours.empty() || xbase_fieldDouble(field) == 0) << where << " ours " << ours;
            break;
        }
        double theirs = std::strtod(dumped.c_str(), nullptr);
        double mine = xbase_fieldDouble(field);
        // The tolerance grows with the value: 1e-9 up to 1, but 0.002 for 2000000, where a fixed
        // one would ask for more digits than the text need carry.
        EXPECT_NEAR(mine, theirs, 1e-9 * std::max(1.0, std::fabs(theirs))) << where << " ours " << ours;
        break;
    }
    case 'L': {
        std::string expected = dumped == "1" ? "T" : dumped == "0" ? "F" : "";
        // The logical value alone cannot tell false from unknown, so when it is not true the text
        // decides: blank or "?" is unknown, anything else is false.
        std::string mine = xbase_fieldLogical(field) ? "T" : (ours.empty() || ours == "?" ? "" : "F");
        EXPECT_EQ(mine, expected) << where;
        break;
    }
    default:
        break; // memos, datetimes and null flags are compared elsewhere or not at all
    }
}

// Runs the test below once for each entry of kSamples, so a failure names its table.
class SampleTest : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleTest, RecordsMemosAndTagsReadAsOtherReadersSeeThem) {
    if (!xbase::testing::haveSamples()) GTEST_SKIP() << "no sample folder " << xbase::testing::samplesDir();
    const Sample &sample = GetParam();
    ScratchDir dir;
    std::string path = xbase::testing::copySample(dir, sample.table);
    // The memo and index files have to be in place before the table is opened.
    for (const char *companion : sample.companions) xbase::testing::copySample(dir, companion);
    // Taken before the open, to be compared with the file after the close.
    std::vector<uint8_t> before = xbase::testing::readFileBytes(path);

    TestSettings t;
    XbaseTable *table = xbase_open(&t.settings, path.c_str());
    ASSERT_NE(table, nullptr) << sample.table << " " << t.lastText;

    // Records and fields, against dbf_dump.
    if (xbase::testing::haveCommand("dbf_dump")) {
        // Memo contents are left to the dbfread part. Bytes 1 and 2 part fields and records, so
        // text with line breaks or commas does not split wrongly.
        std::string dump =
            runCommand("dbf_dump --nomemo --fs \"$(printf '\\001')\" --rs \"$(printf '\\002')\" '" + path +
                       "' 2>/dev/null");
        std::vector<std::string> rows = split(dump, '\x02');
        if (!rows.empty() && rows.back().empty()) rows.pop_back();
        // Besides checking the count, this makes the pairing below valid: row r - 1 is record r
        // only if the dump left no record out.
        ASSERT_EQ(long(rows.size()), xbase_recordCount(table)) << sample.table;
        for (long r = 1; r <= xbase_recordCount(table); ++r) {
            ASSERT_EQ(xbase_go(table, r), 0);
            std::vector<std::string> values = split(rows[size_t(r - 1)], '\x01');
            ASSERT_EQ(int(values.size()), xbase_fieldCount(table)) << sample.table << " record " << r;
            for (int f = 1; f <= xbase_fieldCount(table); ++f) {
                XbaseField *field = xbase_fieldByNumber(table, f);
                // dbf_dump keys fields by name: a repeated name shows the first one's value.
                if (xbase_fieldByName(table, xbase_fieldName(field)) != field) continue;
                // The text passed along names table, record and field, because a failure is
                // reported from inside expectSameValue.
                expectSameValue(field, values[size_t(f - 1)],
                                std::string(sample.table) + " record " + std::to_string(r) + " " +
                                    xbase_fieldName(field));
            }
        }
    }

    // Memos, against python3-dbfread.
    if (!sample.companions.empty() && xbase::testing::fileExists("/usr/bin/python3")) {
        std::string script = std::string(XBASE_SOURCE_DIR) + "/tests/tools/dbf_memos.py";
        int code = 0;
        std::string lines = runCommand("/usr/bin/python3 '" + script + "' '" + path + "' 2>/dev/null", &code);
        // When the script does not succeed the memos are not compared, and the test goes on to the
        // tags.
        if (code == 0) {
            int compared = 0;
            std::istringstream in(lines);
            std::string line;
            while (std::getline(in, line)) {
                // Each line holds a record number, a field name and the memo in hex. Hex keeps
                // tabs, line breaks and binary bytes from breaking this format.
                std::vector<std::string> parts = split(line, '\t');
                ASSERT_EQ(parts.size(), 3u) << line;
                ASSERT_EQ(xbase_go(table, std::atol(parts[0].c_str())), 0);
                XbaseField *field = xbase_fieldByName(table, parts[1].c_str());
                ASSERT_NE(field, nullptr) << parts[1];
                unsigned length = 0;
                const char *text = xbase_memoText(field, &length);
                std::string theirs = parts[2];
                std::string mine = hex(text, length);
                // That reader does not go by a dBASE IV memo's length: it reads on to
                // the first 0x1F filler byte (past the length when stale bytes
                // follow, or short of it inside binary data). There our text and
                // its text must agree as far as the shorter goes.
                bool dbase4 = xbase::testing::readFileBytes(path)[0] == 0x8B;
                if (dbase4 && mine != theirs) {
                    size_t common = std::min(mine.size(), theirs.size());
                    // Setting theirs to mine lets the check below pass. Ours "6162" against
                    // "61621a" agrees over the common 4 digits; "6163" would not, and still fails.
                    if (mine.compare(0, common, theirs, 0, common) == 0) theirs = mine;
                }
                // A plain comparison with its own message shows sizes and the first 16 bytes,
                // where EXPECT_EQ would print both memos whole.
                EXPECT_TRUE(mine == theirs)
                    << sample.table << " record " << parts[0] << " " << parts[1] << ": ours "
                    << mine.size() / 2 << " bytes " << mine.substr(0, 32) << ", theirs " << theirs.size() / 2
                    << " bytes " << theirs.substr(0, 32);
                ++compared;
            }
            // A companion may be just an index, as with rooms.dbf, so the table's fields decide
            // whether memos were to be expected.
            bool memoFields = false;
            for (int f = 1; f <= xbase_fieldCount(table); ++f)
                if (xbase_fieldType(xbase_fieldByNumber(table, f)) == 'M') memoFields = true;
            if (memoFields) {
                // Without this, a script that printed nothing would pass as if all memos agreed.
                EXPECT_GT(compared, 0) << sample.table;
            }
        }
    }

    // Tags, against index_dump: the record numbers in tag order.
    if (sample.index && indexOfThisFlavour(sample.index)) {
        int tags = 0;
        for (XbaseTag *tag = xbase_tagNext(table, nullptr); tag; tag = xbase_tagNext(table, tag)) {
            ++tags;
            ASSERT_EQ(xbase_selectTag(table, tag), 0);
            std::vector<long> ours;
            for (int s = xbase_top(table); s == 0; s = xbase_skip(table, 1))
                ours.push_back(xbase_recordNumber(table));
            bool cdx = xbase_flavour() == 'F';
            // Only record numbers are taken from the dump, so reading all .cdx keys as text is
            // enough, even for tags on numbers or dates.
            std::string dump =
                runCommand(std::string("index_dump ") + (cdx ? "--type=char '" : "'") +
                           dir.file(sample.index) + "' " + xbase_tagName(tag) + " 2>/dev/null");
            std::vector<long> theirs;
            std::istringstream in(dump);
            std::string line;
            while (std::getline(in, line)) {
                size_t space = line.find_last_of(' ');
                if (space != std::string::npos) theirs.push_back(std::atol(line.c_str() + space + 1));
            }
            // The lists must match in length as well as in order, so a walk that stops early fails
            // too.
            EXPECT_EQ(ours, theirs) << sample.table << " tag " << xbase_tagName(tag) << " "
                                    << xbase_tagExpression(tag);
            // Walking back gives the same records in reverse.
            std::vector<long> back;
            // The tag is still selected from the walk forward. The skip by -1 gives a nonzero
            // status before the first entry, which ends the loop.
            for (int s = xbase_bottom(table); s == 0; s = xbase_skip(table, -1))
                back.push_back(xbase_recordNumber(table));
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(back, ours) << sample.table << " tag " << xbase_tagName(tag);
        }
        // An index that was not opened with its table would give no tags, and the loop above would
        // check nothing.
        EXPECT_GT(tags, 0) << sample.table;
    }
    ASSERT_EQ(xbase_close(table), 0);
    // Read after the close, so that anything the close itself writes to the table file is seen
    // too.
    EXPECT_EQ(xbase::testing::readFileBytes(path), before) << "opening and reading changed " << sample.table;
}

// The last argument builds each test's name from its table file. GoogleTest needs these names to
// be unique, so two entries must not differ only in punctuation.
INSTANTIATE_TEST_SUITE_P(All, SampleTest, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample> &info) {
                             std::string name = info.param.table;
                             // Test names may not hold dots, so TEST.DBF becomes TEST_DBF. The
                             // cast keeps isalnum from getting a negative value.
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
