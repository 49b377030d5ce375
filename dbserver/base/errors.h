/* The server's internal error codes and the pending error: the code that
 * any layer sets when it knows why a request fails, and that the error
 * reply turns into the code and message the host sees. It lives at the
 * bottom so that every layer can set it without knowing about replies. */
#ifndef DBSERVER_BASE_ERRORS_H
#define DBSERVER_BASE_ERRORS_H

#include <cstdint>

namespace dbserver {

// Internal error codes; the message of each is member -code of string list 1.
enum ServerErrorCode : int32_t {
    ERR_TABLE_NOT_IN_CATALOG = -2001,
    ERR_COLUMN_NOT_IN_CATALOG = -2002,
    ERR_SQL_SYNTAX = -2003,
    ERR_EXPRESSION_WITHOUT_TYPE = -2004,
    ERR_VALUE_TYPE_MISMATCH = -2005,
    ERR_UNHANDLED_FIELD_TYPE = -2006,
    ERR_NO_STATEMENT = -2007,
    ERR_NO_RESULT_DESCRIPTION = -2008,
    ERR_TABLE_EXISTS = -2009,
    ERR_INSERT_VALUE_COUNT = -2010,
    ERR_CATALOG_OPEN_FAILED = -2011,
    ERR_BAD_DATE = -2012,
    ERR_TABLE_READ_ONLY = -2013,
    // Failures that neither the codes above nor the engine explain.
    ERR_DIVISION_BY_ZERO = -2014,
    ERR_ARITHMETIC_OVERFLOW = -2015,
    ERR_REPLY_TOO_LONG = -2016
};

// Stores the pending error code (0 clears it).
void extmain_setPendingError(int32_t code);
int32_t extmain_getPendingError();

} // namespace dbserver

#endif
