/* The host side of the resource compiler module (mkresdlm): loads it,
 * runs compiles with an argument vector as a host program hands it over,
 * reads the message buffer, and prints a compiled database through the
 * module's exports as a host program would query it. The commands
 * `tessa mkres` and `tessa sourcer`, their tests, the benchmarks and the
 * fuzz targets share it; it reaches the module only through its exports. */
#ifndef HOST_RESOURCE_COMPILER_H
#define HOST_RESOURCE_COMPILER_H

#include <string>
#include <vector>

#include "apx_sourcer.h"
#include "host_control.h"

namespace host {

class ResourceCompiler {
public:
    ResourceCompiler() = default;
    ~ResourceCompiler();
    ResourceCompiler(const ResourceCompiler &) = delete;
    ResourceCompiler &operator=(const ResourceCompiler &) = delete;

    // dlopen + initialize; false with `error` when the module or one of its
    // exports is missing.
    bool load(const std::string &modulePath, std::string &error);
    void unload();
    bool loaded() const { return module_.handle != nullptr; }

    struct Compile {
        int status = 0;       // the export's result
        std::string messages; // the message buffer after the compile
        SourcerDb *db = nullptr;
    };
    // apxSourcer_compile with "mkres" and the words (the database stays
    // the caller's: destroy it).
    Compile compile(const std::vector<std::string> &words);
    void destroy(SourcerDb *db);
    // dlmprint_init: releases the message buffer.
    void resetMessages();

    // The database as text: its files, macros and resources with fields.
    std::string describe(SourcerDb *db);

    const LoadedModule &module() const { return module_; }

private:
    LoadedModule module_;
    int (*compile_)(SourcerDb **, int, char **) = nullptr;
    void (*destroy_)(SourcerDb *) = nullptr;
    char *(*buffer_)() = nullptr;
    int (*resetBuffer_)() = nullptr;
    const char *(*fileName_)(SourcerDb *, int32_t) = nullptr;
    int (*traverseMacros_)(SourcerDb *, ProgramFunctionRef, void *) = nullptr;
    int (*traverseRscRecs_)(SourcerDb *, ProgramFunctionRef, void *) = nullptr;
};

// The commands as the host program runs them: standard output and error
// texts and the exit status (0, 1; 2 when the module does not load or no
// database can be made). `sourcer` compiles and then describes the
// database.
struct CommandOutput {
    int status = 0;
    std::string out;
    std::string err;
};
CommandOutput runMkres(const std::string &modulePath, const std::vector<std::string> &words);
CommandOutput runSourcer(const std::string &modulePath, const std::vector<std::string> &words);

} // namespace host

#endif
