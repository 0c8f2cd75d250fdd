// One generation through the rings against a plain flat-array step with
// modulo neighbour arithmetic, built with the same flags, in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "ratio_reporter.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

// A fixed seed gives BM_Spiel and BM_PlainStep the same field, whatever the program's own
// generator has already drawn. The shift keeps the top four of 32 bits, so a state is 0..15.
void fillRandom(Raum& r)
{
    std::mt19937 rng(42);
    for (S& s : r.bytes)
        s = static_cast<S>(rng() >> 28);
}

void BM_Spiel(benchmark::State& state)
{
    // Spiel returns at once while there are no rings, so without this the loop would time an empty
    // call. The benchmark function may be entered several times, so each entry builds and frees
    // its own rings.
    Aufbau();
    fillRandom(A);
    for (auto _ : state) {
        Spiel(A, B);
        benchmark::DoNotOptimize(B.bytes);
        benchmark::ClobberMemory();
    }
    AbbauX(XA);
    AbbauY(YA);
}
BENCHMARK(BM_Spiel);

// The same rule as anyone would first write it on a flat array.
void plainStep(const std::uint8_t* from, std::uint8_t* to)
{
    // The weights add up to 16 * 1 + 8 * 2 + 0 = 32, hence the division by 32 below.
    static constexpr int weight[5][5] = {
        {1, 1, 1, 1, 1}, {1, 2, 2, 2, 1}, {1, 2, 0, 2, 1}, {1, 2, 2, 2, 1}, {1, 1, 1, 1, 1},
    };
    for (int y = 0; y < FeldHoehe; ++y)
        for (int x = 0; x < FeldBreite; ++x) {
            int z = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    // Adding the width first keeps the left operand of % from going negative: x =
                    // 0, dx = -2 gives 78, and x = 79, dx = 2 gives 1.
                    const int nx = (x + dx + FeldBreite) % FeldBreite;
                    const int ny = (y + dy + FeldHoehe) % FeldHoehe;
                    z += weight[dy + 2][dx + 2] * from[nx * FeldHoehe + ny];
                }
            // Rounds down: z = 100 gives 3, and a centre of 15 then becomes 12.
            const int average = z / 32;
            const int c = from[x * FeldHoehe + y];
            to[x * FeldHoehe + y] = static_cast<std::uint8_t>(average > c ? average - c : c - average);
        }
}

void BM_PlainStep(benchmark::State& state)
{
    Raum from{}, to{};
    fillRandom(from);
    for (auto _ : state) {
        plainStep(from.bytes, to.bytes);
        benchmark::DoNotOptimize(to.bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainStep);

void BM_Zufall(benchmark::State& state)
{
    for (auto _ : state) {
        Zufall(A);
        benchmark::DoNotOptimize(A.bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Zufall);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Spiel should need at most 0.4 of the plain step's CPU time. Nothing is printed if a filter
    // left one of them out, and a missed goal does not change the exit code.
    reporter.printRatio("BM_Spiel", "BM_PlainStep", 0.4);
    benchmark::Shutdown();
    return 0;
}
