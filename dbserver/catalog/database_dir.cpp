/* The database directory and the full-paths flag. */
#include "catalog/database_dir.h"

#include <cstdio>
#include <cstring>

#include "apxapi.h"

namespace {
char databaseDir[kDatabaseDirSize] = "";
int fullPathsFlag = 0;
} // namespace

const char *getDatabaseDir() { return databaseDir; }

void setDatabaseDir(const char *text) {
    size_t n = text ? strnlen(text, kDatabaseDirSize) : 0;
    if (n > 0) --n;  // the client's directory ends in a separator
    if (n > kDatabaseDirSize - 1) n = kDatabaseDirSize - 1;
    if (n > 0) std::memcpy(databaseDir, text, n);
    databaseDir[n] = '\0';
}

void setFullPathsFlag(int flag) { fullPathsFlag = flag; }

int getFullPathsFlag() { return fullPathsFlag; }

bool databaseDirPath(char *out, const char *name) {
    int n = std::snprintf(out, APX_MAX_FILE_LENGTH, "%s%c%s", databaseDir, '\\', name);
    if (n < 0 || n >= APX_MAX_FILE_LENGTH) {
        out[0] = '\0';
        return false;
    }
    return true;
}
