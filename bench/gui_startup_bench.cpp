// Start-up time to the first map of the window "main" and peak memory of
// cnp-gui, side by side with a bare gtkmm program that shows the same
// gui.glade. Both start from the same working directory, in alternating
// order, with the probe module reporting the moment "main" is mapped.
//
//     xvfb-run -a build/bin/gui_startup_bench [rounds]      (default 30)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "display.h"

namespace {

struct Sample {
    double startupMs;
    double peakMiB;
};

// measure subtracts the number the child prints from this value, so that number is taken to be
// nanoseconds on the same monotonic clock.
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs one program until its window is mapped; false when it failed.
bool measure(const char* program, Sample* sample)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    // The start is taken before fork, so fork, exec and program start-up all count toward the
    // time.
    const long long started = monotonicNs();
    const pid_t child = fork();
    if (child == 0) {
        // The child's standard output becomes the pipe's write end; both original ends are then
        // closed so that only the duplicate stays open.
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // gui.glade is loaded by a relative path, so the working directory decides which file both
        // programs read; status 126 marks a failed chdir.
        if (chdir(CNP_BENCH_DATA_DIR) != 0)
            _exit(126);
        // GTK_MODULES makes GTK load the probe, and CNP_PROBE selects what it reports.
        setenv("GTK_MODULES", CNP_BENCH_PROBE, 1);
        setenv("CNP_PROBE", "startup", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must close its write end, or the read loop below would never see end of file.
    close(pipeEnds[1]);
    std::string output;
    char buffer[64];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and returns its resource use; ru_maxrss is in KiB on Linux, hence
    // the division by 1024.
    wait4(child, &status, 0, &usage);
    // A run counts as failed if the child was killed, exited non-zero, or printed nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return false;
    // atoll takes the leading number of the output; a difference of 250000000 ns gives 250.0 ms.
    sample->startupMs = static_cast<double>(std::atoll(output.c_str()) - started) / 1e6;
    sample->peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // With an even count the two middle values are averaged: {1, 2, 3, 4} gives 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Series {
    const char* name;
    const char* program;
    std::vector<double> startupMs;
    std::vector<double> peakMiB;
};

}  // namespace

int main(int argc, char* argv[])
{
    // A non-numeric argument reads as 0 and is refused just below.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (rounds < 1 || !probe::holdDisplay()) {
        std::fprintf(stderr, "usage: %s [rounds >= 1], with a display\n", argv[0]);
        return 2;
    }
    // The order matters: the ratio line divides the first series by the second.
    std::vector<Series> series{{"cnp-gui", CNP_BENCH_PROGRAM, {}, {}},
                               {"bare gtkmm window", CNP_BENCH_PEER, {}, {}}};
    Sample warmUp{};
    // One untimed run of each program first; its result and any failure are ignored.
    for (Series& each : series)
        measure(each.program, &warmUp);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < series.size(); ++turn) {
            // The starting program rotates: cnp-gui goes first in even rounds, the bare window in
            // odd ones.
            Series& each = series[(turn + round) % series.size()];
            Sample sample{};
            if (!measure(each.program, &sample)) {
                std::fprintf(stderr, "%s did not map its window\n", each.program);
                return 1;
            }
            each.startupMs.push_back(sample.startupMs);
            each.peakMiB.push_back(sample.peakMiB);
        }
    }
    std::printf("%d rounds, medians; gui.glade from %s\n\n", rounds, CNP_BENCH_DATA_DIR);
    std::printf("| program | start-up to first map of \"main\" (ms) | peak RSS (MiB) |\n");
    std::printf("|---|---:|---:|\n");
    for (const Series& each : series)
        std::printf("| %s | %.1f | %.1f |\n", each.name, median(each.startupMs),
                    median(each.peakMiB));
    // Values above 1 mean cnp-gui is slower or larger than the bare window.
    std::printf("| ratio | %.3f | %.3f |\n",
                median(series[0].startupMs) / median(series[1].startupMs),
                median(series[0].peakMiB) / median(series[1].peakMiB));
    return 0;
}
