// Opening and creating index files of either format.
#include "index_file.h"

#include "cdx_file.h"
#include "mdx_file.h"

namespace xbase::index {

// Picks the .cdx or .mdx implementation by the format the caller names; the file's contents are
// not looked at here. Both functions accept a null status by pointing it at a local, so the
// implementations can write to it regardless.
std::unique_ptr<IndexFile> openIndexFile(const std::string &path, IndexFormat format, bool readOnly,
                                         int *status) {
    int ignored;
    if (status == nullptr) status = &ignored;
    if (format == IndexFormat::cdx) return CdxIndexFile::open(path, readOnly, status);
    return MdxIndexFile::open(path, readOnly, status);
}

std::unique_ptr<IndexFile> createIndexFile(const std::string &path, IndexFormat format, int *status) {
    int ignored;
    if (status == nullptr) status = &ignored;
    if (format == IndexFormat::cdx) return CdxIndexFile::create(path, status);
    return MdxIndexFile::create(path, status);
}

} // namespace xbase::index
