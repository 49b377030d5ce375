/* Generating the command-number header from a finished resource file: the
 * command-table classes, the file opened through the host, its types in
 * the host's order, and the first resource of each command-table class
 * emitted with the prefix "CMD". */
#include "header/command_header.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "apx_resource.h"
#include "base/compile_settings.h"
#include "header/cmd_table_classes.h"
#include "header/cmd_table_emitter.h"
#include "support/message_buffer.h"

namespace rescomp {

namespace {

constexpr int kOutOfMemory = -116;

// The header of every command-table class of the open file, in the host's
// type order. Returns 0 or a failing query's result.
int emitClasses(CmdHeaderOutput &output, const uint32_t *classIds, int classCount) {
    uint32_t typeCount = 0;
    int result = apxResource_queryFileHandle(&typeCount, 4, output.file, 8, 0);
    if (result != 0) return result;
    uint32_t *types = new (std::nothrow) uint32_t[typeCount ? typeCount : 1];
    if (!types) return kOutOfMemory;
    result = apxResource_queryFileHandle(types, 4, output.file, 15, 0);
    for (uint32_t i = 0; result == 0 && i < typeCount; i++) {
        if (std::find(classIds, classIds + classCount, types[i]) == classIds + classCount) continue;
        int32_t firstId = 0;
        const int32_t position = 0;
        if (apxResource_queryClass(&firstId, output.file, types[i], 3, &position) != 0) continue;
        // A table that fails part way keeps its lines; the rest go on.
        cmdHeader_emitTable(output, types[i], firstId, 0, "CMD");
    }
    delete[] types;
    return result;
}

} // namespace

int cmdHeader_generateForClasses(const char *resourceFile, const char *headerFile, const uint32_t *classIds,
                                 int classCount) {
    if (!classIds || classCount <= 0) {
        messageBufferAppend("%s", "command table not found in resource file - ");
        return -1;
    }
    RscFileHandle file = 0;
    if (!resourceFile || apxResource_openFile(&file, resourceFile, 1) != 0) {
        messageBufferAppend("%s", "cannot open resource file - ");
        return -1;
    }
    FILE *header = headerFile ? std::fopen(headerFile, "w") : nullptr;
    if (!header) {
        messageBufferAppend("%s", "cannot create header file - ");
        apxResource_closeFile(file);
        return -1;
    }
    // One line per command: write the header in large pieces.
    std::setvbuf(header, nullptr, _IOFBF, 1 << 16);
    CmdHeaderOutput output{
        file, header, compileSettings.rootCommandMacros, {0, 0}, {0, 0}, kMaxEntriesPerHeader, false};
    int result;
    try {
        result = emitClasses(output, classIds, classCount);
    } catch (const std::bad_alloc &) {
        result = kOutOfMemory;
    }
    // A header that could not be written whole (a full disk) is not left
    // behind half written; only a regular file is removed.
    bool written = !std::ferror(header);
    if (std::fclose(header) != 0) written = false;
    apxResource_closeFile(file);
    if (!written) {
        messageBufferAppend("%s", "cannot write header file - ");
        struct stat status;
        if (::stat(headerFile, &status) == 0 && S_ISREG(status.st_mode)) std::remove(headerFile);
        return -1;
    }
    return result;
}

int cmdHeader_generate(const char *resourceFile, const char *headerFile) {
    std::vector<uint32_t> classes;
    try {
        classes = cmdHeader_collectCmdTableClasses();
    } catch (const std::bad_alloc &) {
        return kOutOfMemory;
    }
    return cmdHeader_generateForClasses(resourceFile, headerFile, classes.data(),
                                        static_cast<int>(classes.size()));
}

} // namespace rescomp
