/* The size rules of column types in CREATE TABLE. */
#ifndef DBSERVER_SQL_CHECK_DATA_TYPE_H
#define DBSERVER_SQL_CHECK_DATA_TYPE_H

#include <cstdint>

// Fills in the width (or precision) and scale of a column type from the
// type token, where the text left them out (-1) or the type fixes them:
// 0, or -1 when the type refuses them (then both stay unchanged).
int checkDataType(int32_t *width, int32_t *scale, int32_t token);

#endif
