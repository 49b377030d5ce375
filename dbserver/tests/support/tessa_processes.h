/* Test support: the tessa program's SQL shell run as child processes on
 * one database directory, each with its script on standard input, so that
 * tests can make several processes write one table at once. It knows the
 * shell only by its command line and its printed lines. */
#ifndef DBSERVER_TESTS_TESSA_PROCESSES_H
#define DBSERVER_TESTS_TESSA_PROCESSES_H

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef TESSA_PROGRAM
#error "TESSA_PROGRAM names the tessa program"
#endif

// One shell process: its id while it runs, then its exit status and what
// it printed.
struct ShellProcess {
    pid_t pid = -1;
    std::string out, err; // file names, then (after waitShell) contents
    int status = -1;      // exit status; -1 when it did not exit normally
};

inline std::string readWhole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `tessa sql [--d4] directory` with the script as standard input;
// its output goes to files named after `name` in `scratch`.
// With errorsInOutput, standard error goes to the output file too, so that
// every statement's line stands in order. A fileSizeLimit other than 0
// limits every file the shell writes to that many bytes (a full disk).
inline ShellProcess startShell(const std::string &flavour, const std::string &directory,
                               const std::string &script, const std::string &scratch, const std::string &name,
                               bool errorsInOutput = false, rlim_t fileSizeLimit = 0) {
    ShellProcess shell;
    const std::string in = scratch + "/" + name + ".in";
    shell.out = scratch + "/" + name + ".out";
    shell.err = scratch + "/" + name + ".err";
    std::ofstream(in, std::ios::binary) << script;
    shell.pid = fork();
    if (shell.pid == 0) {
        int fds[3] = {open(in.c_str(), O_RDONLY), open(shell.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                      open(shell.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        if (errorsInOutput) fds[2] = fds[1];
        for (int i = 0; i < 3; ++i) dup2(fds[i], i);
        if (fileSizeLimit != 0) {
            struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        std::vector<std::string> argv = {TESSA_PROGRAM, "sql"};
        if (flavour == "d4") argv.push_back("--d4");
        argv.push_back(directory);
        std::vector<char *> cargv;
        for (std::string &a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        std::string home = "HOME=" + scratch, data = "XDG_DATA_HOME=" + scratch;
        std::vector<std::string> kept = {home, data};
        for (const char *setting : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char *value = std::getenv(setting)) kept.push_back(std::string(setting) + "=" + value);
        std::vector<char *> env;
        for (std::string &setting : kept) env.push_back(setting.data());
        env.push_back(nullptr);
        execve(argv[0].c_str(), cargv.data(), env.data());
        _exit(127);
    }
    return shell;
}

// Waits for the shell (with `block` false, only when it has ended: false
// while it runs) and reads what it printed.
inline bool waitShell(ShellProcess &shell, bool block = true) {
    int wstatus = 0;
    pid_t ended = shell.pid > 0 ? waitpid(shell.pid, &wstatus, block ? 0 : WNOHANG) : -1;
    if (ended == 0) return false;
    if (ended == shell.pid) shell.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    shell.pid = -1;
    shell.out = readWhole(shell.out);
    shell.err = readWhole(shell.err);
    return true;
}

inline ShellProcess runShell(const std::string &flavour, const std::string &directory,
                             const std::string &script, const std::string &scratch, const std::string &name) {
    ShellProcess shell = startShell(flavour, directory, script, scratch, name);
    waitShell(shell);
    return shell;
}

// The lines of a text that start with `prefix`.
inline int linesStartingWith(const std::string &text, const std::string &prefix) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

#endif
