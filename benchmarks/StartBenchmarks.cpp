// From starting the editor's program to its first complete picture on the screen, with the
// sample sky, and where that time goes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// The inputs are steady-clock nanoseconds. For example, 2,500,000 apart gives 2.5 ms.
double millisecondsBetween(long long from, long long to) { return static_cast<double>(to - from) / 1e6; }

void BM_StartToFirstFrame(benchmark::State& state) {
    // This skips before any editor is started.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // The editor never meets another one, and later benchmarks get their own folder back.
    const orbiline::testing::PrivateRuntimeFolder runtime;
    const auto output = runtime.base() / "steps.txt";
    std::map<std::string, double> totals;
    for (auto _ : state) {
        // The start time comes from the same steady clock the editor prints its steps with, so the
        // two can be subtracted.
        const long long started = std::chrono::nanoseconds(Clock::now().time_since_epoch()).count();
        auto editor = orbiline::platform::ChildProcess::start(
            ORBILINE_FIRST_FRAME, {ORBILINE_SAMPLE_SKY}, {output, {}});
        // After 60 seconds, or on a non-zero exit, the run is skipped and the loop stops. A child
        // that timed out is killed first.
        const auto end = editor.waitForEnd(std::chrono::seconds(60));
        if (!end || end->status != 0) {
            if (!end) editor.kill();
            state.SkipWithError("the editor did not draw its first frame");
            break;
        }
        std::ifstream steps(output);
        std::string step;
        long long at = 0;
        // If no "first frame" line is read, the iteration time stays zero.
        long long firstFrame = started;
        for (std::string line; std::getline(steps, line);) {
            // The split is at the last space, so step names may themselves contain spaces, as
            // "first frame" does.
            const std::size_t blank = line.rfind(' ');
            step = line.substr(0, blank);
            at = std::stoll(line.substr(blank + 1));
            // Each total is the time from launch to that step, summed over iterations and averaged
            // after the loop.
            totals[step] += millisecondsBetween(started, at);
            if (step == "first frame") firstFrame = at;
        }
        state.SetIterationTime(millisecondsBetween(started, firstFrame) / 1000.0);
    }
    for (const auto& [step, total] : totals) {
        state.counters[step + " ms"] = total / static_cast<double>(state.iterations());
    }
}
// Manual time reports only launch to first frame, over a fixed 10 runs.
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
