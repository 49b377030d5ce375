/* Message texts of the database server, compiled into ruvoz.rsc during the
 * build (tessa mkres). Member N of list 1 is the text of internal error
 * code -N. */
#include "apx_stringlist_rsc.h"

StringListBody 1 = {
    1,
    {
        {2001, "Table not found in the catalog."},
        {2002, "Column not found in the catalog."},
        {2003, "SQL syntax error: a statement of no form the server reads, a string, number or name over its length limit, an integer literal of 2147483648 or more, or a bad precision or scale in a column type."},
        {2004, "Expression has no type, or the query was refused by the table engine."},
        {2005, "Value of this type cannot be stored in the column."},
        {2006, "Field type not handled by the server: the table has a field of a type other than C, N, F, D, L or M (such as I, Y or T)."},
        {2007, "Statement refused: the server does not run it and has no more specific cause (for example a function such as MAX(A), or CREATE INDEX)."},
        {2008, "Statement gives no result-column description."},
        {2009, "Table already exists."},
        {2010, "Number of values differs from the number of columns."},
        {2011, "Catalog tables of the database directory could not be opened."},
        {2012, "Bad date."},
        {2013, "Table is read-only: it cannot be updated or deleted from."},
        {2014, "Division by zero."},
        {2015, "Arithmetic overflow: the result is beyond the range of a 32-bit integer or of a number the server computes."},
        {2016, "Reply too long: a row or a column description is over the 32767 bytes one reply can hold."}
    }
};
