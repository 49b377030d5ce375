/* The host's table of open resource files, shared by the reader
 * (rsc_reader.cpp) and the writer of alias string lists
 * (alias_lists.cpp): each file's bytes, its directory as read (type rows
 * and entry arrays, so it can be written anew) and the index that finds a
 * resource by type and id. Private to the host library. */
#ifndef HOST_RSC_OPEN_FILES_H
#define HOST_RSC_OPEN_FILES_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "apx_rscfile.h"
#include "apx_types.h"

namespace hostrsc {

struct ResourcePlace {
    uint32_t offset;
    uint32_t size;
};

struct OpenFile {
    std::string path; // the real name
    bool writable = false;
    std::vector<uint8_t> bytes;
    std::vector<rsc::TypeListRow> types;                         // type-list order
    std::vector<std::vector<rsc::DirEntry>> entries;             // per type, directory order
    std::map<std::pair<uint32_t, int32_t>, ResourcePlace> index; // first entry of a (type, id)
};

struct OpenFiles {
    std::mutex mutex;
    std::map<RscFileHandle, OpenFile> files;
    RscFileHandle nextHandle = 1;
};

OpenFiles &openFiles();

// Validates the header and directory of file.bytes against its size and
// fills types, entries and index; false for a damaged file.
bool parseDirectory(OpenFile &file);
// Fills the index from types and entries (the first of equal keys wins).
void buildIndex(OpenFile &file);

} // namespace hostrsc

#endif
