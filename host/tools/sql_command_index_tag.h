/* The former name of sql_index_tag.h, kept only while tests under dbserver/
 * still include it; they should include sql_index_tag.h, and this file then
 * goes. */
#ifndef HOST_TOOLS_SQL_COMMAND_INDEX_TAG_H
#define HOST_TOOLS_SQL_COMMAND_INDEX_TAG_H

#include "sql_index_tag.h"

#endif
