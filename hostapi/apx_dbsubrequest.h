/* The sub-request blocks of DS_AdditionalRequest, the linkage and
 * simple-query service of a database server module: host memory that
 * offset 28 of the request block points to, one layout per sub-code, and
 * the row header a fetch fills for the caller. Offset 24 of the request
 * block then holds the length of the sub-code's reply part. Little-endian,
 * 32-bit integers and pointers. The host and its tests fill these in, the
 * server reads them; both include this header. */
#ifndef APX_DBSUBREQUEST_H
#define APX_DBSUBREQUEST_H

#include <stddef.h>
#include <stdint.h>

static_assert(sizeof(void *) == 4, "the sub-request blocks carry 32-bit pointers");

// Sub-codes at offset 0 of every sub-request block.
enum LinkSubCode : int32_t {
    LINK_HIGHEST = 1,          // highest DQLINK of a table
    LINK_ROW_TO_WORK_FILE = 2, // copy one row into a one-record work file
    LINK_APPEND_ROW_COPY = 3,  // append a copy of a row to another table
    LINK_ONE_ROW_QUERY = 4,
    LINK_OPEN_QUERY = 5,
    LINK_FETCH_ROW = 6,
    LINK_CLOSE_QUERY = 7
};

// The length of each sub-code's reply part, stored at offset 24 of the
// request block after the sub-request.
enum LinkReplyLength : int32_t {
    LINK_HIGHEST_REPLY = 40,
    LINK_ROW_TO_WORK_FILE_REPLY = 32,
    LINK_ONE_ROW_QUERY_REPLY = 36,
    LINK_OPEN_QUERY_REPLY = 16,
    LINK_FETCH_ROW_REPLY = 8
};

// The request block's length field after a sub-request with a reply part
// (0 for sub-codes 3 and 7, which have none).
constexpr int32_t kLinkReplyBlockLength = 8;

constexpr size_t kLinkTableNameSize = 32;

// Sub-code 1.
struct HighestLinkRequest {
    int32_t subCode;
    int32_t highest; // out
    char tableName[kLinkTableNameSize];
};
static_assert(sizeof(HighestLinkRequest) == 40);
static_assert(offsetof(HighestLinkRequest, subCode) == 0);
static_assert(offsetof(HighestLinkRequest, highest) == 4);
static_assert(offsetof(HighestLinkRequest, tableName) == 8);

// Sub-code 2. Without a query the row is the one whose key column (which
// must be DQLINK) holds the key text.
struct RowToWorkFileRequest {
    int32_t subCode;
    int32_t *linkOut; // receives the row's link; may be null
    const char *keyText;
    const char *keyColumn;
    const char *sourceTable;
    const char *workFile; // a plain file name in the database directory
    const char *query;    // simple SELECT text, or null
    int32_t clearLink;    // 1: the copy gets DQLINK 0 and no new link is given
};
static_assert(sizeof(RowToWorkFileRequest) == 32);
static_assert(offsetof(RowToWorkFileRequest, linkOut) == 4);
static_assert(offsetof(RowToWorkFileRequest, keyText) == 8);
static_assert(offsetof(RowToWorkFileRequest, keyColumn) == 12);
static_assert(offsetof(RowToWorkFileRequest, sourceTable) == 16);
static_assert(offsetof(RowToWorkFileRequest, workFile) == 20);
static_assert(offsetof(RowToWorkFileRequest, query) == 24);
static_assert(offsetof(RowToWorkFileRequest, clearLink) == 28);

// Sub-code 3.
struct AppendRowCopyRequest {
    int32_t subCode;
    int32_t link;
    const char *sourceTable;
    const char *destinationTable;
};
static_assert(sizeof(AppendRowCopyRequest) == 16);
static_assert(offsetof(AppendRowCopyRequest, link) == 4);
static_assert(offsetof(AppendRowCopyRequest, sourceTable) == 8);
static_assert(offsetof(AppendRowCopyRequest, destinationTable) == 12);

// Sub-code 4. Offset 24 is not used.
struct OneRowQueryRequest {
    int32_t subCode;
    int32_t totalLength; // out
    int32_t columnCount; // out
    int32_t asArray;
    char ***values; // receives the array of value texts (asArray)
    char *buffer;   // receives the values one after another (no asArray)
    int32_t unused;
    const char *query;
};
static_assert(sizeof(OneRowQueryRequest) == 32);
static_assert(offsetof(OneRowQueryRequest, totalLength) == 4);
static_assert(offsetof(OneRowQueryRequest, columnCount) == 8);
static_assert(offsetof(OneRowQueryRequest, asArray) == 12);
static_assert(offsetof(OneRowQueryRequest, values) == 16);
static_assert(offsetof(OneRowQueryRequest, buffer) == 20);
static_assert(offsetof(OneRowQueryRequest, query) == 28);

// Sub-code 5.
struct OpenQueryRequest {
    int32_t subCode;
    const char *query;
    int32_t withColumns;
};
static_assert(sizeof(OpenQueryRequest) == 12);
static_assert(offsetof(OpenQueryRequest, query) == 4);
static_assert(offsetof(OpenQueryRequest, withColumns) == 8);

struct QueryRowHeader;

// Sub-code 6.
struct FetchRowRequest {
    int32_t subCode;
    QueryRowHeader *header; // out
};
static_assert(sizeof(FetchRowRequest) == 8);
static_assert(offsetof(FetchRowRequest, header) == 4);

/* The row header of an open query, filled for the caller by every fetch.
 *
 * Ownership: every array and text comes from the host allocator. The
 * server allocates them when the query opens and reuses them from one
 * fetch to the next (each value text is replaced, reallocated when it
 * grows; the array pointers stay the same). Once a fetch has handed the
 * header out, the caller owns all of it: after the query closes it frees
 * each text of names and values, then the seven arrays, with
 * dlmSystem_apxFree; the server never frees them. A header that no fetch
 * handed out (the query matched nothing, or failed to open) is freed by
 * the server, since the caller never saw it. */
struct QueryRowHeader {
    int32_t n;             // number of columns (the server writes its low 16 bits)
    char **names;          // n column names; only with withColumns, else null
    char **values;         // n value texts of the current row, trailing blanks stripped
    uint16_t *types;       // n value types 1..6 (withColumns)
    uint16_t *widths;      // n widths (withColumns)
    uint16_t *decimals;    // n decimals (withColumns)
    uint16_t *widthsAgain; // n widths, the same values again (withColumns)
    uint16_t *nullsOk;     // n flags, 1 when the column admits nulls (withColumns)
};
static_assert(sizeof(QueryRowHeader) == 32);
static_assert(offsetof(QueryRowHeader, n) == 0);
static_assert(offsetof(QueryRowHeader, names) == 4);
static_assert(offsetof(QueryRowHeader, values) == 8);
static_assert(offsetof(QueryRowHeader, types) == 12);
static_assert(offsetof(QueryRowHeader, widths) == 16);
static_assert(offsetof(QueryRowHeader, decimals) == 20);
static_assert(offsetof(QueryRowHeader, widthsAgain) == 24);
static_assert(offsetof(QueryRowHeader, nullsOk) == 28);

#endif
