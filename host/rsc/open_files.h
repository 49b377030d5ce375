/* The host's table of open resource files, shared by the reader
 * (rsc_reader.cpp) and the writer of alias string lists
 * (alias_lists.cpp): each file's bytes, its directory as read (type rows
 * and entry arrays, so it can be written anew), the index that finds a
 * resource by type and id, and the conversion prepared for each type
 * loaded so far (resource_conversion.h). Private to the host library. */
#ifndef HOST_RSC_OPEN_FILES_H
#define HOST_RSC_OPEN_FILES_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "apx_rscfile.h"
#include "apx_types.h"
#include "resource_conversion.h"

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
    uint32_t formatNumber = 0;                                   // from the header
    FileAlignments alignments;                                   // the header's data properties
    std::unordered_map<uint32_t, TypeConversion> conversions;    // per type, on first load
};

struct OpenFiles {
    std::mutex mutex;
    std::map<RscFileHandle, OpenFile> files;
    RscFileHandle nextHandle = 1;
};

OpenFiles &openFiles();

// Validates the header and directory of file.bytes against its size and
// fills types, entries, index, format number and alignments; false for a
// damaged file.
bool parseDirectory(OpenFile &file);
// Fills the index from types and entries (the first of equal keys wins).
void buildIndex(OpenFile &file);

} // namespace hostrsc

#endif
