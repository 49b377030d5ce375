/* Test support: the indexed table the index tests walk. Every column is a
 * function of the integer key K, so that the order of K is the order of
 * every tag; rows go in out of key order, some keys have deleted rows
 * only (one in the middle of the keys, one at the end), and a deleted row
 * sits before a live one of the same key. */
#ifndef DBSERVER_TESTS_SQL_INDEX_TEST_TABLE_H
#define DBSERVER_TESTS_SQL_INDEX_TEST_TABLE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "xbase/xbase.h"

struct IndexRow {
    int k;
    bool deleted;
};

// Keys 10 (a deleted row, then a live one), 20 (three, one deleted), 30,
// 35 (deleted), 40 (deleted only), 50, 60 (deleted only: the last key).
inline const std::vector<IndexRow> &indexRows() {
    static const std::vector<IndexRow> rows = {
        {30, false}, {10, true},  {20, false}, {50, false}, {40, true},  {10, false}, {20, true},
        {60, true},  {30, false}, {35, true},  {20, false}, {50, false}, {40, true},  {60, true},
    };
    return rows;
}

// Fields: K N(4,0); NAME C(6) "N<k>"; AMT N(9,2) and AMTS N(6,2) k/4;
// D the date 1999-01-01 plus k days; A N(3,0) k/20 and B N(3,0) k/10 - A,
// so that A+B is k/10; FLAG L, true for a multiple of 20.
inline const XbaseFieldInfo *indexFields() {
    static const XbaseFieldInfo fields[] = {
        {"K", 'N', 4, 0}, {"NAME", 'C', 6, 0}, {"AMT", 'N', 9, 2},  {"AMTS", 'N', 6, 2}, {"D", 'D', 8, 0},
        {"A", 'N', 3, 0}, {"B", 'N', 3, 0},    {"FLAG", 'L', 1, 0}, {nullptr, 0, 0, 0},
    };
    return fields;
}

inline const XbaseTagInfo *indexTags() {
    static const XbaseTagInfo tags[] = {
        {"K", "K", nullptr, 0, 0},         {"NAME", "NAME", nullptr, 0, 0},
        {"AMT", "AMT", nullptr, 0, 0},     {"AMTS", "AMTS", nullptr, 0, 0},
        {"D", "D", nullptr, 0, 0},         {"AB", "A + B", nullptr, 0, 0},
        {"A", "A", nullptr, 0, 0},         {"FLAG", "FLAG", nullptr, 0, 0},
        {"BA1", "B*A+1", nullptr, 0, 0},   {"BA2", "B * (A + 1)", nullptr, 0, 0},
        {nullptr, nullptr, nullptr, 0, 0},
    };
    return tags;
}

// The CCYYMMDD text of 1999-01-01 plus `days`.
inline std::string keyDate(int days) {
    char out[9];
    xbase_dateFromJulian(xbase_julianFromDate("19990101") + days, out);
    return out;
}

// The same date as DATE('MM/DD/YY') takes it.
inline std::string keyDateLiteral(int days) {
    std::string date = keyDate(days);
    return "DATE('" + date.substr(4, 2) + "/" + date.substr(6, 2) + "/" + date.substr(2, 2) + "')";
}

inline void fillIndexRow(XbaseTable *table, int k) {
    char text[32];
    xbase_assignLong(xbase_fieldByName(table, "K"), k);
    std::snprintf(text, sizeof text, "N%d", k);
    xbase_assignText(xbase_fieldByName(table, "NAME"), text);
    xbase_assignDouble(xbase_fieldByName(table, "AMT"), k / 4.0);
    xbase_assignDouble(xbase_fieldByName(table, "AMTS"), k / 4.0);
    xbase_assignText(xbase_fieldByName(table, "D"), keyDate(k).c_str());
    xbase_assignLong(xbase_fieldByName(table, "A"), k / 20);
    xbase_assignLong(xbase_fieldByName(table, "B"), k / 10 - k / 20);
    xbase_assignChar(xbase_fieldByName(table, "FLAG"), k % 20 == 0 ? 'T' : 'F');
}

// Creates the table at `path` with its production index and the rows,
// and closes it.
inline void createIndexTable(XbaseSettings *settings, const std::string &path,
                             const std::vector<IndexRow> &rows = indexRows()) {
    XbaseTable *table = xbase_create(settings, path.c_str(), indexFields(), indexTags());
    ASSERT_NE(table, nullptr) << path;
    for (const IndexRow &row : rows) {
        ASSERT_EQ(xbase_appendStart(table, 0), 0);
        xbase_blankRecord(table);
        fillIndexRow(table, row.k);
        ASSERT_EQ(xbase_append(table), 0);
        if (row.deleted) {
            ASSERT_EQ(xbase_delete(table), 0);
        }
    }
    ASSERT_EQ(xbase_flushAllTags(table), 0);
    xbase_close(table);
}

#endif
