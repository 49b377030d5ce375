/* The client application of a database server module: loading it, the
 * answers to its client calls and sending it request blocks. The host
 * program, the SQL session library, tests, benchmarks and fuzz targets use it. */
#include "database_client.h"

#include <cstdio>
#include <cstring>

namespace host {

namespace {

// Distinct non-null descriptors for each client, so a module that passed
// back the wrong one would be seen.
ApplicationDescriptor nextDescriptor() {
    // The first client gets 0x1010, the next 0x1020.
    static uintptr_t next = 0x1000;
    next += 0x10;
    return reinterpret_cast<ApplicationDescriptor>(next);
}

// Copies at most fieldSize - 1 bytes over a zeroed field, so the text always ends in a zero and
// nothing of the old content is left. In a field of 8 bytes, a text of 10 is cut to 7.
void copyIntoBlock(ClientCallBlock &block, size_t offset, size_t fieldSize, const std::string &text) {
    uint8_t *field = reinterpret_cast<uint8_t *>(&block) + offset;
    size_t n = text.size() < fieldSize ? text.size() : fieldSize - 1;
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text.data(), n);
}

// The length is bounded by the field, so a text that fills it without a terminating zero is still
// read correctly.
std::string textInBlock(const ClientCallBlock &block, size_t offset, size_t fieldSize) {
    const char *field = reinterpret_cast<const char *>(&block) + offset;
    return std::string(field, strnlen(field, fieldSize));
}

} // namespace

std::string builtModulePath(const std::string &moduleName) {
    return std::string(TESSA_MODULE_DIR) + "/" + moduleName + ".so";
}

DatabaseClient::DatabaseClient() : descriptor_(nextDescriptor()) {}

// The module goes first, so the callback it was given stays registered until the module has been
// unloaded.
DatabaseClient::~DatabaseClient() {
    unload();
    if (callback_) unregisterProgramFunction(callback_);
}

// Succeeds only when all three entry points are found. Otherwise the module is unloaded again and
// error tells why.
bool DatabaseClient::load(const std::string &modulePath, std::string &error) {
    if (!loadModule(modulePath, module_, error)) return false;
    auto initialize = reinterpret_cast<DlmInitializeFunction>(moduleSymbol(module_, "initialize"));
    initializeDlm_ =
        reinterpret_cast<ExtmainInitializeDlmFunction>(moduleSymbol(module_, "extmain_initializeDLM"));
    processRequest_ =
        reinterpret_cast<ExtmainProcessRequestFunction>(moduleSymbol(module_, "extmain_processRequest"));
    if (!initialize || !initializeDlm_ || !processRequest_) {
        error = modulePath + ": not a database server module";
        unloadModule(module_);
        return false;
    }
    initialize(nullptr, nullptr, module_.handle);
    return true;
}

// Sets the same two entry points as load but leaves module_ alone, so registerClient and process
// work without a loaded module.
void DatabaseClient::bindLinkedServer(ExtmainInitializeDlmFunction initializeDlm,
                                      ExtmainProcessRequestFunction processRequest) {
    initializeDlm_ = initializeDlm;
    processRequest_ = processRequest;
}

// Needs load or bindLinkedServer first, and returns APX_ERROR otherwise. The callback is
// registered once and used again on later calls. It captures this, so the client must stay at its
// address until the destructor unregisters it.
int DatabaseClient::registerClient() {
    if (!initializeDlm_) return APX_ERROR;
    if (!callback_) {
        callback_ = registerProgramFunction(
            1, [this](ApplicationDescriptor, const ProgramArguments &arguments) -> int {
                void *block = arguments.pointer(0);
                if (!block) return APX_ERROR;
                return answer(*static_cast<ClientCallBlock *>(block));
            });
    }
    return initializeDlm_(descriptor_, callback_);
}

int DatabaseClient::process(ServerRequest &request) {
    if (!processRequest_) return APX_ERROR;
    return processRequest_(&request);
}

// Clearing the pointers makes later calls to process and registerClient return APX_ERROR instead
// of jumping into unloaded code. The callback stays registered for a later load.
void DatabaseClient::unload() {
    unloadModule(module_);
    initializeDlm_ = nullptr;
    processRequest_ = nullptr;
}

void DatabaseClient::setConfigVar(const std::string &name, const std::string &value) {
    configVars_[name] = value;
}

// After this, answer looks the name up through getConfigVar again.
void DatabaseClient::clearConfigVar(const std::string &name) { configVars_.erase(name); }

void DatabaseClient::setDatabaseDirectory(const std::string &name, const std::string &directory) {
    directories_[name] = directory;
}

// Always returns 0; whether the call worked is told by block.status, 0 for done and 1 for refused.
// The sub-code is recorded first, so unknown calls appear in the list too.
int DatabaseClient::answer(ClientCallBlock &block) {
    callSubCodes_.push_back(block.subCode);
    switch (block.subCode) {
    case CLIENT_TRACE: {
        int32_t level;
        // Copied bytewise because the level lies at a byte offset in the block, which need not
        // suit a direct int32_t access.
        std::memcpy(&level, reinterpret_cast<uint8_t *>(&block) + CALL_TRACE_LEVEL, sizeof level);
        Trace trace{level, textInBlock(block, CALL_TRACE_TEXT, CALL_TRACE_TEXT_SIZE)};
        // The text is passed as an argument, so percent signs in it are not taken as a format.
        if (echoTraces_) std::fprintf(stderr, "%s", trace.text.c_str());
        traces_.push_back(std::move(trace));
        block.status = 0;
        return 0;
    }
    case CLIENT_CONFIG_VAR: {
        std::string name = textInBlock(block, CALL_VAR_NAME, CALL_VAR_NAME_SIZE);
        auto it = configVars_.find(name);
        std::string value;
        // A value set on this client wins over getConfigVar, even when it is empty.
        if (it != configVars_.end()) {
            value = it->second;
        } else if (!getConfigVar(name, value)) {
            block.status = 1;
            return 0;
        }
        copyIntoBlock(block, CALL_VAR_VALUE, CALL_VAR_VALUE_SIZE, value);
        block.status = 0;
        return 0;
    }
    case CLIENT_DATABASE_DIRECTORY: {
        if (failDirectory_) {
            block.status = 1;
            return 0;
        }
        std::string name = textInBlock(block, CALL_DIRECTORY, CALL_DIRECTORY_SIZE);
        auto it = directories_.find(name);
        // A name that was not set is taken as the directory itself, so "data" is answered with
        // "data/".
        std::string directory = it != directories_.end() ? it->second : name;
        if (directory.empty() || (directory.back() != '/' && directory.back() != '\\')) directory += '/';
        // The answer goes into the field the name came from and needs room for its terminating
        // zero. A longer path is refused, since a cut one would name another directory.
        if (directory.size() >= CALL_DIRECTORY_SIZE) {
            block.status = 1;
            return 0;
        }
        copyIntoBlock(block, CALL_DIRECTORY, CALL_DIRECTORY_SIZE, directory);
        block.status = 0;
        return 0;
    }
    default:
        block.status = 1;
        return 0;
    }
}

ServerRequest makeRequest(int32_t code) {
    ServerRequest request;
    // Zeroes the whole block, so a field the caller does not set reaches the server as zero.
    std::memset(&request, 0, sizeof request);
    request.code = code;
    return request;
}

} // namespace host
