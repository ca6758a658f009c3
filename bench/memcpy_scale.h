// The benchmarks' yardstick: one memcpy of a whole 800 x 600 x 4 frame,
// measured in the same run, and a counter that gives a benchmark's loop in
// multiples of it ("memcpys").
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

inline constexpr size_t FRAME_BYTES = 800 * 600 * 4;

struct FrameCopy
{
    std::vector<uint8_t> source = std::vector<uint8_t>(FRAME_BYTES, 0x5A);
    std::vector<uint8_t> target = std::vector<uint8_t>(FRAME_BYTES, 0);
    void Run()
    {
        memcpy(target.data(), source.data(), FRAME_BYTES);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
};

// Nanoseconds of one frame memcpy, the best of several rounds.
inline double MeasureMemcpyNs()
{
    static double fBest = [] {
        FrameCopy copy;
        double best = 1e30;
        for (int round = 0; round < 20; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 50; ++i)
                copy.Run();
            auto t1 = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / 50);
        }
        return best;
    }();
    return fBest;
}

// Times the loop of a benchmark and reports it per iteration in memcpys.
class MemcpyScale
{
public:
    explicit MemcpyScale(benchmark::State& state) : state(state)
    {
        MeasureMemcpyNs();
        tStart = std::chrono::steady_clock::now();
    }
    ~MemcpyScale()
    {
        double fNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - tStart).count();
        if (state.iterations() > 0)
            state.counters["memcpys"] = fNs / static_cast<double>(state.iterations()) / MeasureMemcpyNs();
    }

private:
    benchmark::State& state;
    std::chrono::steady_clock::time_point tStart;
};
