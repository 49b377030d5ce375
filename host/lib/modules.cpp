/* Loaded modules, program functions and the current application:
 * dlmSystem_getDLMPath answers with the file name a module was loaded from,
 * dlmSystem_callApxFunction reads as many 32-bit arguments as the callable
 * registered for a ProgramFunctionRef token takes and runs it, and
 * apxSystem_getCurrApxDesc answers with the program set by the control
 * side or the host's own default. */
#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "host_control.h"

namespace {

// Pointers and integers alike travel as 32-bit values: the host is 32-bit.
static_assert(sizeof(void *) == sizeof(uint32_t), "program arguments are 32-bit values");

struct RegisteredFunction {
    int argumentCount;
    host::ProgramFunction callable;
};

struct Registry {
    std::mutex mutex;
    std::map<void *, std::string> modulePaths;
    // Shared, so that a call copies a reference rather than the callable and
    // a function unregistered while it runs stays alive until it returns.
    std::map<ProgramFunctionRef, std::shared_ptr<const RegisteredFunction>> functions;
    ProgramFunctionRef nextToken = 1;
};

Registry &registry() {
    static Registry *instance = new Registry;
    return *instance;
}

// The host's own application (its address is the descriptor), the current
// one while no other is set.
char hostApplication;

ApplicationDescriptor hostApplicationDescriptor() {
    return reinterpret_cast<ApplicationDescriptor>(&hostApplication);
}

std::atomic<ApplicationDescriptor> currentApplication{nullptr};

} // namespace

extern "C" {

APX_EXPORT const char *dlmSystem_getDLMPath(DlmModuleHandle module) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.modulePaths.find(module);
    return it == r.modulePaths.end() ? "" : it->second.c_str();
}

APX_EXPORT int dlmSystem_callApxFunction(ApplicationDescriptor program, ProgramFunctionRef function, ...) {
    std::shared_ptr<const RegisteredFunction> registered;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.functions.find(function);
        if (function == 0 || it == r.functions.end()) return APX_ERROR;
        registered = it->second;
    }
    host::ProgramArguments arguments;
    arguments.count = registered->argumentCount;
    va_list values;
    va_start(values, function);
    for (int i = 0; i < arguments.count; ++i) arguments.values[i] = va_arg(values, uint32_t);
    va_end(values);
    return registered->callable(program, arguments);
}

APX_EXPORT ApplicationDescriptor apxSystem_getCurrApxDesc(void) {
    ApplicationDescriptor current = currentApplication.load();
    return current ? current : hostApplicationDescriptor();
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

ProgramFunctionRef registerProgramFunction(int argumentCount, ProgramFunction function) {
    if (argumentCount < 1 || argumentCount > kMaxProgramArguments || !function) return 0;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    ProgramFunctionRef token = r.nextToken++;
    r.functions[token] =
        std::make_shared<const RegisteredFunction>(RegisteredFunction{argumentCount, std::move(function)});
    return token;
}

void unregisterProgramFunction(ProgramFunctionRef token) {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.functions.erase(token);
}

void setCurrentApplication(ApplicationDescriptor program) { currentApplication.store(program); }

ApplicationDescriptor defaultApplication() { return hostApplicationDescriptor(); }

} // namespace host
