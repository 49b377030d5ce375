/* File names of new tables, and the files that belong to a table. */
#include "catalog/file_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "apxapi.h"
#include "base/engine_services.h"
#include "base/errors.h"
#include "catalog/catalog_tables.h"

namespace dbserver {

namespace {

constexpr size_t kMaxTableName = 30;
constexpr size_t kShortNameLength = 8;
constexpr size_t kPrefixLength = 4;
constexpr int kMaxDraws = 1000;
// A table's data file and the memo and production-index files of both
// index flavours.
constexpr const char *kTableFileExtensions[] = {"dbf", "fpt", "cdx", "dbt", "mdx"};

uint32_t generatorState = 1;
SeedClock seedClock = nullptr;

// Restarts the number sequence from the clock; the same clock value gives the same sequence, which
// a test clock can use for repeatable names.
void seedGenerator() { generatorState = static_cast<uint32_t>(seedClock ? seedClock() : time(nullptr)); }

// Compares byte ranges instead of calling isalnum, so the result does not depend on the locale.
// Bytes from 0x80 up pass, as they belong to multi-byte characters.
bool isNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

// Device names of the target platform: a file whose base name is one of
// them, whatever its extension and case, is the device, not a file.
constexpr const char *kDeviceNames[] = {"con", "prn", "aux", "nul"};
constexpr const char *kNumberedDevices[] = {"com", "lpt"};

bool isDeviceName(const char *fileName) {
    std::string base;
    // Only the part before the first dot counts, in lower case, so "CON.dbf" is compared as "con".
    for (const char *p = fileName; *p && *p != '.'; ++p)
        base.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    for (const char *device : kDeviceNames)
        if (base == device) return true;
    // The length is tested first, so base[3] exists when it is read. "com1" goes on to the prefix
    // test, while "com0" and "com10" are not device names.
    if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
    for (const char *prefix : kNumberedDevices)
        if (base.compare(0, 3, prefix) == 0) return true;
    return false;
}

// The engine's create error for a data file that cannot be made, naming
// the file as the engine would have created it.
int32_t refuseDataFile(const char *pathWithoutExtension, const char *why) {
    // The engine's form of the name has the extension and forward slashes, so "C:\data\con" is
    // recorded as "C:/data/con.dbf".
    std::string named = std::string(pathWithoutExtension) + ".dbf";
    for (char &c : named)
        if (c == '\\') c = '/';
    recordEngineError(XBASE_ERR_CREATE, named.c_str(), why, nullptr);
    return STATUS_FAILURE;
}

bool fileExists(const char *pathWithoutExtension, const char *extension) {
    char name[APX_MAX_FILE_LENGTH];
    if (apxFile_buildName(name, nullptr, nullptr, pathWithoutExtension, extension) != 0) return false;
    return apxFile_find(nullptr, name, nullptr, nullptr) == 0;
}

} // namespace

bool isPlainTableName(const char *name) {
    if (!name) return false;
    // Reading one byte past the limit is enough to tell a name of 30 bytes from a longer one
    // without scanning all of it.
    size_t n = strnlen(name, kMaxTableName + 1);
    if (n == 0 || n > kMaxTableName) return false;
    for (size_t i = 0; i < n; ++i)
        if (!isNameByte(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int32_t randomNumber() {
    // The unsigned state wraps modulo 2^32, and the shift drops the lowest bit so the result is
    // never negative. From state 1 the next state is 1103527590 and the number returned is
    // 551763795.
    generatorState = generatorState * 1103515245u + 12345u;
    return static_cast<int32_t>(generatorState >> 1);
}

void randomFileName(char *out, size_t size, const char *lowerName) {
    int32_t number;
    // Numbers below 1000 are drawn again, since they would give fewer than 4 digits. With
    // 551763795, "customers" becomes "cust5517".
    do {
        number = randomNumber();
    } while (number < 1000);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
    std::snprintf(out, size, "%.*s%.4s", static_cast<int>(kPrefixLength), lowerName, digits);
}

bool tableFilesExist(const char *pathWithoutExtension) {
    for (const char *extension : kTableFileExtensions)
        if (fileExists(pathWithoutExtension, extension)) return true;
    return false;
}

int removeTableFiles(const char *path) {
    // The base name without any extension the path carries.
    char device[APX_MAX_DEVICE_LENGTH];
    char directory[APX_MAX_DIR_LENGTH];
    char base[APX_MAX_NAME_LENGTH];
    char stem[APX_MAX_FILE_LENGTH];
    // Device and directory are kept and the extension is dropped, so the loop below can try each
    // table extension on the same stem.
    if (!path || apxFile_parseName(path, device, directory, base, nullptr) != 0) return 0;
    if (apxFile_buildName(stem, device, directory, base, nullptr) != 0) return 0;
    int removed = 0;
    for (const char *extension : kTableFileExtensions) {
        char name[APX_MAX_FILE_LENGTH];
        char found[APX_MAX_FILE_LENGTH];
        if (apxFile_buildName(name, nullptr, nullptr, stem, extension) != 0) continue;
        if (apxFile_find(found, name, nullptr, nullptr) != 0) continue;
        // A file that cannot be deleted is left out of the count, and the loop still goes on to
        // the other extensions.
        if (std::remove(found) == 0) ++removed;
    }
    return removed;
}

int32_t fileNameForTable(char *out, size_t size, const char *lowerName) {
    // The size check covers the longest result, 8 characters and a NUL, in each branch below.
    if (!out || size < kTableFileNameSize || !lowerName) return STATUS_FAILURE;
    if (std::strcmp(lowerName, "dqcatalog") == 0) {
        std::snprintf(out, size, "%s", "dqcatlog");
        return STATUS_OK;
    }
    seedGenerator();
    // A short name is used without looking for existing files; only the random names below are
    // tested against the directory.
    if (std::strlen(lowerName) <= kShortNameLength) {
        std::snprintf(out, size, "%s", lowerName);
        return STATUS_OK;
    }
    // The generator is seeded once, before this loop, so each draw moves the sequence on. The
    // limit ends the search when the names drawn are all taken, and out is then emptied.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        randomFileName(out, size, lowerName);
        char path[APX_MAX_FILE_LENGTH];
        if (apxFile_buildName(path, nullptr, getDatabaseDir(), out, nullptr) != 0) return STATUS_FAILURE;
        if (!tableFilesExist(path)) return STATUS_OK;
    }
    out[0] = '\0';
    return STATUS_FAILURE;
}

int32_t newTablePath(char *path, char *fileName, const char *, const char *lowerName) {
    path[0] = '\0';
    fileName[0] = '\0';
    // The check comes before any path is built, so a name with a separator, dot or blank never
    // becomes part of one.
    if (!isPlainTableName(lowerName)) return ERR_SQL_SYNTAX;
    int32_t result = fileNameForTable(fileName, kTableFileNameSize, lowerName);
    if (result != STATUS_OK) return result;
    if (apxFile_buildName(path, nullptr, getDatabaseDir(), fileName, nullptr) != 0) return STATUS_FAILURE;
    // Only names of up to 8 characters can be refused here, because a random name has 8 characters
    // and a device name 3 or 4. The path is built first, as the recorded error names the file by
    // it.
    if (isDeviceName(fileName)) {
        int32_t refused = refuseDataFile(path, "device name");
        path[0] = '\0';
        fileName[0] = '\0';
        return refused;
    }
    return STATUS_OK;
}

void fileNames_setClockForTests(SeedClock clock) { seedClock = clock; }

} // namespace dbserver
