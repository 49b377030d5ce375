/* End-to-end SQL tests: statement texts attached to request blocks as the
 * host attaches them, the replies read and freed as the host frees them,
 * and the reply-buffer bytes the server must produce, built here from the
 * wire format for comparison. */
#ifndef DBSERVER_TESTS_SQL_EXEC_FIXTURE_H
#define DBSERVER_TESTS_SQL_EXEC_FIXTURE_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "request_fixture.h"

// One column of an expected description: name, type word, width word.
struct DescribedColumn {
    std::string name;
    uint16_t type;
    uint16_t width;
};

using Rows = std::vector<std::vector<std::string>>;

inline void appendWord(std::string &bytes, uint16_t word) {
    bytes.push_back(static_cast<char>(word & 0xFF));
    bytes.push_back(static_cast<char>(word >> 8));
}

// A kind-0 reply: header, names with their NULs, a pad byte to an even
// offset, type words, width words.
inline std::string descriptionBytes(const std::vector<DescribedColumn> &columns) {
    std::string bytes;
    auto n = static_cast<uint16_t>(columns.size());
    appendWord(bytes, n);
    appendWord(bytes, 0);
    appendWord(bytes, static_cast<uint16_t>(3 * n));
    for (const DescribedColumn &c : columns) bytes += c.name + '\0';
    if (bytes.size() % 2) bytes.push_back('\0');
    for (const DescribedColumn &c : columns) appendWord(bytes, c.type);
    for (const DescribedColumn &c : columns) appendWord(bytes, c.width);
    return bytes;
}

// A kind-1 reply: header, the value texts with their NULs.
inline std::string rowBytes(const std::vector<std::string> &values) {
    std::string bytes;
    auto n = static_cast<uint16_t>(values.size());
    appendWord(bytes, n);
    appendWord(bytes, 1);
    appendWord(bytes, n);
    for (const std::string &v : values) bytes += v + '\0';
    return bytes;
}

// The values of a kind-1 reply.
inline std::vector<std::string> rowValues(const std::string &bytes) {
    std::vector<std::string> values;
    if (bytes.size() < 6) return values;
    uint16_t n = static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8);
    size_t at = 6;
    for (uint16_t i = 0; i < n && at <= bytes.size(); ++i) {
        size_t end = bytes.find('\0', at);
        if (end == std::string::npos) end = bytes.size();
        values.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return values;
}

class SqlExecTest : public RequestTest {
protected:
    // A block for `code` with a host-heap copy of the text attached.
    static ServerRequest withText(int32_t code, const std::string &text) {
        ServerRequest request = host::makeRequest(code);
        auto size = static_cast<int32_t>(text.size() + 1);
        void *buffer = dlmSystem_apxMalloc(static_cast<size_t>(size));
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        attach(request, buffer, size);
        return request;
    }

    // DS_ProcessStatement; whatever the reply leaves attached is freed as
    // the host frees it. The block stays in last_.
    int32_t exec(const std::string &text) {
        last_ = withText(DS_ProcessStatement, text);
        send(last_);
        releaseAttached(last_);
        return last_.status;
    }
    // The error code of the last reply (offset 24).
    int32_t lastCode() const { return intAt(last_, OFFSET_ERROR_CODE); }

    // CREATE DATABASE in the test's directory, then DS_OpenDatabase.
    void createAndOpen() {
        ASSERT_EQ(exec("CREATE DATABASE '" + dir_.path + "'"), 0) << lastCode();
        ASSERT_EQ(openDatabase(dir_).status, 0);
    }

    // DS_OpenCursor: the slot (or -1 when the status is not 0); the
    // description bytes in *description when asked for.
    int32_t openCursor(const std::string &select, std::string *description = nullptr) {
        last_ = withText(DS_OpenCursor, select);
        send(last_);
        if (last_.status != 0) {
            releaseAttached(last_);
            return -1;
        }
        std::string bytes = takeAttached(last_);
        if (description) *description = bytes;
        return intAt(last_, OFFSET_CURSOR_SLOT);
    }
    // DS_FetchRow: the status; the row's bytes in *row on status 0.
    int32_t fetch(int32_t slot, std::string *row = nullptr) {
        last_ = host::makeRequest(DS_FetchRow);
        setRequestInt(&last_, OFFSET_CURSOR_SLOT, slot);
        send(last_);
        std::string bytes = last_.attached == 1 ? takeAttached(last_) : std::string();
        if (row) *row = bytes;
        return last_.status;
    }
    int32_t closeCursor(int32_t slot) {
        last_ = host::makeRequest(DS_CloseCursor);
        setRequestInt(&last_, OFFSET_CLOSE_CURSOR_SLOT, slot);
        send(last_);
        return last_.status;
    }
    // Every row of a SELECT, through open, fetch until 1, close.
    Rows query(const std::string &select) {
        Rows rows;
        int32_t slot = openCursor(select);
        EXPECT_GE(slot, 0) << select << ": status " << last_.status << " code " << lastCode();
        if (slot < 0) return rows;
        std::string bytes;
        int32_t status;
        while ((status = fetch(slot, &bytes)) == 0) rows.push_back(rowValues(bytes));
        EXPECT_EQ(status, 1) << select << ": code " << lastCode();
        EXPECT_EQ(closeCursor(slot), 0);
        return rows;
    }

    static void releaseAttached(ServerRequest &request) {
        if (request.attached == 1) takeAttached(request);
    }

    std::string flavour() const { return TEST_FLAVOUR; }

    TempDir dir_;
    ServerRequest last_{};
};

inline std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

#endif
