/* The former name of sql_session.h, kept only while tests under dbserver/
 * still include it; they should include sql_session.h, and this file then
 * goes. */
#ifndef HOST_CLIENT_SQL_COMMAND_SESSION_H
#define HOST_CLIENT_SQL_COMMAND_SESSION_H

#include "sql_session.h"

#endif
