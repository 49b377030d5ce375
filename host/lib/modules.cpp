/* Loaded modules and program functions: dlmSystem_getDLMPath answers with
 * the file name a module was loaded from, and dlmSystem_callApxFunction
 * runs the callable registered for a ProgramFunctionRef token. */
#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "host_control.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<void *, std::string> modulePaths;
    std::map<ProgramFunctionRef, host::ProgramFunction> functions;
    ProgramFunctionRef nextToken = 1;
};

Registry &registry() {
    static Registry *instance = new Registry;
    return *instance;
}

} // namespace

extern "C" {

APX_EXPORT const char *dlmSystem_getDLMPath(DlmModuleHandle module) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.modulePaths.find(module);
    return it == r.modulePaths.end() ? "" : it->second.c_str();
}

APX_EXPORT int dlmSystem_callApxFunction(ApplicationDescriptor program, ProgramFunctionRef function,
                                         void *argument) {
    host::ProgramFunction callable;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.functions.find(function);
        if (function == 0 || it == r.functions.end()) return APX_ERROR;
        callable = it->second;
    }
    return callable(program, argument);
}

} // extern "C"

namespace host {

bool loadModule(const std::string &path, LoadedModule &module, std::string &error) {
    void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = ::dlerror();
        error = why ? why : "dlopen failed";
        return false;
    }
    module.handle = handle;
    std::error_code ignored;
    std::filesystem::path full = std::filesystem::absolute(path, ignored);
    module.path = full.empty() ? path : full.lexically_normal().string();
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.modulePaths[handle] = module.path;
    return true;
}

void unloadModule(LoadedModule &module) {
    if (!module.handle) return;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.modulePaths.erase(module.handle);
    }
    ::dlclose(module.handle);
    module.handle = nullptr;
}

void *moduleSymbol(const LoadedModule &module, const char *name) {
    return module.handle ? ::dlsym(module.handle, name) : nullptr;
}

ProgramFunctionRef registerProgramFunction(ProgramFunction function) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    ProgramFunctionRef token = r.nextToken++;
    r.functions[token] = std::move(function);
    return token;
}

void unregisterProgramFunction(ProgramFunctionRef token) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.functions.erase(token);
}

} // namespace host
