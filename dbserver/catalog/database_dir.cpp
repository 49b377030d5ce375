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
    // A null text counts as empty. "C:\data\" has 8 characters, so 7 are copied and "C:\data"
    // remains; the later join puts the separator back.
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
    // The returned length leaves out the NUL, so a length equal to the buffer size means the text
    // was cut; out is then emptied rather than left with a partial path.
    if (n < 0 || n >= APX_MAX_FILE_LENGTH) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool catalogFilePath(char *out, const char *stored) {
    if (fullPathsFlag) {
        // Both start empty, so the test below reads defined text even for a part the parser does
        // not write.
        char device[APX_MAX_DEVICE_LENGTH] = "";
        char directory[APX_MAX_DIR_LENGTH] = "";
        apxFile_parseName(stored, device, directory, nullptr, nullptr);
        if (device[0] || directory[0]) {
            size_t n = std::strlen(stored);
            // The NUL needs a byte as well, so the longest name accepted has APX_MAX_FILE_LENGTH -
            // 1 characters.
            if (n >= APX_MAX_FILE_LENGTH) {
                out[0] = '\0';
                return false;
            }
            std::memcpy(out, stored, n + 1);
            return true;
        }
    }
    return apxFile_buildName(out, nullptr, databaseDir, stored, nullptr) == 0;
}
