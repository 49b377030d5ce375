/* An index tag made through the engine and registered in the catalog: for
 * the demo database, the differential test, the SQL benchmark and the SQL
 * fuzz target. It knows the engine and the catalog's files, not the server. */
#include "sql_index_tag.h"

#include <string>

#include "xbase/xbase.h"

namespace {

constexpr int kFailure = 0x8000;

std::string trimmed(const char *text) {
    std::string s = text ? text : "";
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

std::string fieldText(XbaseTable *table, const char *name) {
    XbaseField *field = xbase_fieldByName(table, name);
    return field ? trimmed(xbase_fieldText(field)) : std::string();
}

// Positions the catalog on the live row of the PUBLIC table; false if none.
bool findTableRow(XbaseTable *catalog, const std::string &table) {
    for (int answer = xbase_top(catalog); answer == XBASE_OK && !xbase_eof(catalog);
         answer = xbase_skip(catalog, 1)) {
        if (xbase_deleted(catalog)) continue;
        if (fieldText(catalog, "TABLE") == table && fieldText(catalog, "CREATOR") == "PUBLIC") return true;
    }
    return false;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
sqlIndexTag_add(const char *directory, const char *table, const char *tagName, const char *expression) {
    if (!directory || !table || !tagName || !expression) return kFailure;
    XbaseSettings settings;
    xbase_init(&settings);
    std::string dir = directory;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    XbaseTable *catalog = xbase_open(&settings, (dir + "sqltable").c_str());
    if (!catalog) return settings.errorCode ? settings.errorCode : kFailure;
    int status = kFailure;
    if (findTableRow(catalog, table)) {
        std::string fileName = fieldText(catalog, "FILENAME");
        std::string path = !fileName.empty() && fileName[0] == '/' ? fileName : dir + fileName;
        XbaseTable *data = xbase_open(&settings, path.c_str());
        if (data) {
            XbaseTagInfo tag = {tagName, expression, nullptr, 0, 0};
            status = xbase_tagCreate(data, &tag);
            int closed = xbase_close(data);
            if (status == 0) status = closed;
        } else {
            status = settings.errorCode ? settings.errorCode : kFailure;
        }
        XbaseField *mdx = xbase_fieldByName(catalog, "MDXFILE");
        if (status == 0) status = mdx ? xbase_assignText(mdx, fileName.c_str()) : kFailure;
    }
    int closed = xbase_close(catalog);
    return status != 0 ? status : closed;
}
