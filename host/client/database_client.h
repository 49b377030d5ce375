/* The client application side of a database server module: loads the
 * module, initialises it, registers as its client, answers its calls
 * (traces, configuration variables, database directories) and sends it
 * request blocks. The host program, the SQL session, tests, benchmarks and
 * fuzz targets use it; it reaches a server only through its registration
 * and request entries. */
#ifndef HOST_DATABASE_CLIENT_H
#define HOST_DATABASE_CLIENT_H

#include <map>
#include <string>
#include <vector>

#include "apxapi.h"
#include "host_control.h"

namespace host {

// The directory of a module built by this tree (for tests and the program).
std::string builtModulePath(const std::string &moduleName);

class DatabaseClient {
public:
    DatabaseClient();
    ~DatabaseClient();
    DatabaseClient(const DatabaseClient &) = delete;
    DatabaseClient &operator=(const DatabaseClient &) = delete;

    // dlopen + initialize. Does not register the client.
    bool load(const std::string &modulePath, std::string &error);
    // Uses a server compiled into this process instead of a loaded module
    // (the fuzz targets, which build the server's sources with coverage):
    // its client registration and request entry stand in for the exports.
    void bindLinkedServer(ExtmainInitializeDlmFunction initializeDlm,
                          ExtmainProcessRequestFunction processRequest);
    // extmain_initializeDLM with this client's descriptor and callback.
    int registerClient();
    // Sends one request block.
    int process(ServerRequest &request);
    // Unloads the module (after DS_Terminate, as the host does).
    void unload();

    // Configuration variables the client answers through sub-code 2.
    void setConfigVar(const std::string &name, const std::string &value);
    void clearConfigVar(const std::string &name);
    // Database directory for a database name (sub-code 3). Without a
    // mapping the name itself is the directory. A trailing separator is
    // always added, as the server drops the directory's last character.
    void setDatabaseDirectory(const std::string &name, const std::string &directory);
    // Makes sub-code 3 fail.
    void failDirectoryCalls(bool fail) { failDirectory_ = fail; }

    // Trace messages received through sub-code 1 (level and text).
    struct Trace {
        int32_t level;
        std::string text;
    };
    const std::vector<Trace> &traces() const { return traces_; }
    void clearTraces() { traces_.clear(); }
    // Echo traces to standard error as they arrive (the host program).
    void echoTraces(bool echo) { echoTraces_ = echo; }
    // Every call block received, by sub-code.
    const std::vector<int32_t> &callSubCodes() const { return callSubCodes_; }

    const LoadedModule &module() const { return module_; }
    ApplicationDescriptor descriptor() const { return descriptor_; }
    ProgramFunctionRef callback() const { return callback_; }

private:
    int answer(ClientCallBlock &block);

    LoadedModule module_;
    ExtmainInitializeDlmFunction initializeDlm_ = nullptr;
    ExtmainProcessRequestFunction processRequest_ = nullptr;
    ApplicationDescriptor descriptor_;
    ProgramFunctionRef callback_ = 0;
    std::map<std::string, std::string> configVars_;
    std::map<std::string, std::string> directories_;
    bool failDirectory_ = false;
    bool echoTraces_ = false;
    std::vector<Trace> traces_;
    std::vector<int32_t> callSubCodes_;
};

// A zero-filled request block for `code`.
ServerRequest makeRequest(int32_t code);

} // namespace host

#endif
