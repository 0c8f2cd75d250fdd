// Process start to first painted frame, and peak resident memory, of tavrin's
// window against a bare Qt window of the same size, each started afresh many
// times on the offscreen platform; prints medians and ratios.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double startupMs;
    double peakKiB;
};

// The monotonic clock is shared by all processes, so the probe's printed time can be subtracted
// from one taken here.
long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// Starts the probe once with its stdout on a pipe, reads until the pipe closes, then reaps it.
// Leaves sample untouched and returns false if the probe cannot be started, ends abnormally or
// prints nothing.
bool runProbe(const std::string& probe, const char* mode, Sample& sample)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(mode), nullptr};
    // Taken before the spawn, so that creating and loading the process counts as start-up time.
    const long long start = nowNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read loop below would never see end of
    // file.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child; RUSAGE_CHILDREN would give the largest peak of
    // all children so far.
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return false;
    // atoll stops at the newline; 52,000,000 ns become 52.0 ms.
    sample.startupMs = (std::atoll(text.c_str()) - start) / 1e6;
    sample.peakKiB = static_cast<double>(usage.ru_maxrss);
    return true;
}

// Sorts its own copy. For 15 values it takes index 7, the eighth; for an even number, the upper of
// the middle two.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    std::string probe = argv[0];
    // Looks for the probe beside this program. With no slash in argv[0], rfind gives npos, npos +
    // 1 wraps to 0 and the bare name is left.
    probe = probe.substr(0, probe.rfind('/') + 1) + "startup_probe";
    // Must be set before the first spawn, as the probes inherit it through environ.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::vector<double> time[2], memory[2];
    const char* modes[2] = {"tavrin", "bare"};
    for (int i = 0; i < runs; ++i)
        for (int m = 0; m < 2; ++m) {  // interleaved, so that drift hits both alike
            Sample s{};
            if (!runProbe(probe, modes[m], s)) {
                std::fprintf(stderr, "%s %s failed\n", probe.c_str(), modes[m]);
                return 1;
            }
            time[m].push_back(s.startupMs);
            memory[m].push_back(s.peakKiB);
        }
    const double t0 = median(time[0]), t1 = median(time[1]);
    const double m0 = median(memory[0]), m1 = median(memory[1]);
    std::printf("start to first frame, median of %d: tavrin %.1f ms, bare window %.1f ms\n", runs, t0, t1);
    std::printf("peak resident memory, median of %d: tavrin %.0f KiB, bare window %.0f KiB\n", runs, m0, m1);
    std::printf("start-up tavrin / bare = %.3f (goal <= 1.10: %s)\n", t0 / t1, t0 / t1 <= 1.10 ? "met" : "missed");
    std::printf("memory tavrin / bare = %.3f (goal <= 1.15: %s)\n", m0 / m1, m0 / m1 <= 1.15 ? "met" : "missed");
    return 0;
}
