/* Closing the data file of a table reference. Nothing in the SQL layer
 * opens tables yet, so there is never a file to close; the table layer
 * fills this in when it opens them. */
#include "sql/table_ref.h"

void closeTableRefFile(TableRef * /*entry*/) {}
