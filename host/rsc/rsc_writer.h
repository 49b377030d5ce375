/* Writes resource files: the host's writer (format 0, no aliases), used
 * by tests to make resource files without the resource compiler. */
#ifndef HOST_RSC_WRITER_H
#define HOST_RSC_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace rsc {

struct StringListMember {
    int32_t number;
    std::string text;
};

// Encodes a string list resource body (see hostapi/apx_rscfile.h). Returns false
// when a text is longer than the format allows.
bool encodeStringList(const std::vector<StringListMember> &members, std::vector<uint8_t> &body);

class ResourceFileWriter {
public:
    // Adds one resource; types keep the order of their first resource.
    void add(uint32_t typeId, int32_t resourceId, std::vector<uint8_t> data);
    // Writes the file (format 0). Returns false with `error` set on failure.
    bool write(const std::string &path, std::string &error) const;

private:
    struct Resource {
        int32_t id;
        std::vector<uint8_t> data;
    };
    struct Type {
        uint32_t id;
        std::vector<Resource> resources;
    };
    std::vector<Type> types_;
};

} // namespace rsc

#endif
