// libFuzzer target over the compiler's argument expansion: the input is
// cut at NUL bytes into RSC_COMP's value, the texts of four response files
// (r0.rsp .. r3.rsp in a temporary directory, which is the current one)
// and the caller's words. Every expansion must give a well-formed vector
// or fail with a message, and leave no block allocated and no file open.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/arg_vectors.h"
#include "support/message_buffer.h"
#include "support/runtime_heap.h"

namespace {

int openDescriptors() {
    int count = 0;
    DIR *dir = ::opendir("/proc/self/fd");
    while (dir && ::readdir(dir)) ++count;
    if (dir) ::closedir(dir);
    return count;
}

std::vector<std::string> pieces(const uint8_t *data, size_t size) {
    std::vector<std::string> out(1);
    for (size_t k = 0; k < size; ++k) {
        if (data[k] == 0)
            out.emplace_back();
        else
            out.back() += static_cast<char>(data[k]);
    }
    return out;
}

void check(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "args_expand_fuzzer: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char pattern[] = "/tmp/argsfuzzXXXXXX";
    if (!::mkdtemp(pattern) || ::chdir(pattern) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> parts = pieces(data, size);
    if (parts[0].empty())
        ::unsetenv("RSC_COMP");
    else
        ::setenv("RSC_COMP", parts[0].c_str(), 1);
    for (int k = 0; k < 4; ++k) {
        std::string name = "r" + std::to_string(k) + ".rsp";
        if (FILE *file = std::fopen(name.c_str(), "wb")) {
            if (static_cast<size_t>(k + 1) < parts.size())
                std::fwrite(parts[k + 1].data(), 1, parts[k + 1].size(), file);
            std::fclose(file);
        }
    }
    std::vector<std::string> words{"mkres"};
    for (size_t k = 5; k < parts.size(); ++k) words.push_back(parts[k]);
    std::vector<char *> vector;
    for (std::string &w : words) vector.push_back(w.data());
    vector.push_back(nullptr);

    rescomp::messageBufferReset();
    size_t blocks = rescomp::liveRuntimeBlocks();
    int descriptors = openDescriptors();
    int count = -1;
    char **result = rescomp::args_expand("RSC_COMP", static_cast<int>(words.size()), vector.data(), &count);
    if (result) {
        check(count >= 1 && std::strcmp(result[0], "mkres") == 0, "the program name comes first");
        check(result[count] == nullptr, "the vector ends with a null");
        for (int k = 1; k < count; ++k) check(result[k] != nullptr, "no null word");
        rescomp::args_freeList(rescomp::args_allocationsOf(result, count));
    } else {
        check(rescomp::messageBufferText() && *rescomp::messageBufferText(), "a failure prints its message");
    }
    check(rescomp::liveRuntimeBlocks() == blocks, "nothing stays allocated");
    check(openDescriptors() == descriptors, "no file stays open");
    rescomp::messageBufferReset();
    return 0;
}
