// What the stand-in host library exports must never replace a C library
// function for the whole process (GoogleTest and the sanitizers live there).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> exportedCNames(const std::string &library) {
    std::vector<std::string> names;
    std::string command = "nm -D --defined-only " + library;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text = line;
        size_t last = text.find_last_of(' ');
        if (last == std::string::npos) continue;
        std::string name = text.substr(last + 1);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        if (name.rfind("_Z", 0) == 0 || name.empty()) continue; // C++ names cannot clash with libc
        names.push_back(name);
    }
    ::pclose(pipe);
    return names;
}

TEST(ExportsTest, HostLibraryInterposesNothingOfTheCLibrary) {
    std::vector<std::string> names = exportedCNames(TESSACORE_PATH);
    ASSERT_FALSE(names.empty());
    void *libc = ::dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libc, nullptr);
    for (const std::string &name : names) EXPECT_EQ(::dlsym(libc, name.c_str()), nullptr) << name;
    ::dlclose(libc);
}

} // namespace
