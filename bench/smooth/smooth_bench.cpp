/* smooth_bench: runs `tessa smooth` on OBJ grids of quads over a dome, of
 * about 20,000 and 1,000,000 faces (--small N / --large N cells a side to
 * change them), and prints each run's time per face and the larger's time
 * per face as a ratio of the smaller's; a run that grows linearly in the
 * faces keeps the ratio near 1. It drives the built program as a user
 * does and knows nothing of its insides. */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// An N x N grid of unit quads over a dome of height 0.3 N.
bool writeDome(const std::string &path, int cells) {
    std::ofstream out(path);
    const double height = 0.3 * cells;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
            out << "v " << i << ' ' << j << ' '
                << height * std::sin(M_PI * i / cells) * std::sin(M_PI * j / cells) << '\n';
    auto at = [cells](int i, int j) { return i * (cells + 1) + j + 1; };
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            out << "f " << at(i, j) << ' ' << at(i + 1, j) << ' ' << at(i + 1, j + 1) << ' ' << at(i, j + 1)
                << '\n';
    out.flush();
    return static_cast<bool>(out);
}

// Runs tessa smooth IN OUT with its output discarded; the seconds taken,
// or a negative number when it failed.
double timeSmooth(const std::string &in, const std::string &out) {
    std::fflush(stdout);
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        execl(TESSA_PROGRAM, TESSA_PROGRAM, "smooth", in.c_str(), out.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

} // namespace

int main(int argc, char **argv) {
    int sizes[2] = {141, 1000}; // 19,881 and 1,000,000 faces
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--small") == 0) sizes[0] = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--large") == 0) sizes[1] = std::atoi(argv[i + 1]);
    }
    char scratch[] = "/tmp/smooth_bench_XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    const std::string in = std::string(scratch) + "/in.obj", out = std::string(scratch) + "/out.obj";
    double perFace[2] = {0, 0};
    int status = 0;
    for (int k = 0; k < 2 && status == 0; ++k) {
        long faces = static_cast<long>(sizes[k]) * sizes[k];
        double seconds = writeDome(in, sizes[k]) ? timeSmooth(in, out) : -1;
        if (seconds < 0) {
            std::fprintf(stderr, "smooth_bench: tessa smooth failed on %ld faces\n", faces);
            status = 1;
            break;
        }
        perFace[k] = seconds / static_cast<double>(faces);
        std::printf("%9ld faces  %8.3f s  %7.3f us per face\n", faces, seconds, 1e6 * perFace[k]);
    }
    if (status == 0) std::printf("ratio of time per face, large / small: %.2f\n", perFace[1] / perFace[0]);
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(scratch);
    return status;
}
