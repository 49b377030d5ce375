/* The host's configuration variables: its own settings, falling back to
 * the process environment. */
#include <cstdlib>
#include <map>
#include <mutex>

#include "host_control.h"

namespace {

struct ConfigVars {
    std::mutex mutex;
    std::map<std::string, std::string> values;
};

ConfigVars &configVars() {
    static ConfigVars *instance = new ConfigVars;
    return *instance;
}

} // namespace

namespace host {

void setConfigVar(const std::string &name, const std::string &value) {
    ConfigVars &c = configVars();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.values[name] = value;
}

void clearConfigVar(const std::string &name) {
    ConfigVars &c = configVars();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.values.erase(name);
}

bool getConfigVar(const std::string &name, std::string &value) {
    {
        ConfigVars &c = configVars();
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.values.find(name);
        if (it != c.values.end()) {
            value = it->second;
            return true;
        }
    }
    const char *env = std::getenv(name.c_str());
    if (!env) return false;
    value = env;
    return true;
}

} // namespace host
