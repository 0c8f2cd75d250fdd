/*
 * Runs the ring code and the step under a counting allocator that can also make one chosen
 * allocation fail. Each test arms it just before the code of interest and compares the counts with
 * one block per node, or with none at all for the step.
 */
#include <gtest/gtest.h>

#include <new>

#include "failing_allocator.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {
constexpr int nodeCount = FeldBreite + FeldHoehe;
}

TEST(Aufbau, AllocatesOneBlockPerNodeAndAbbauFreesThemAll)
{
    // With 0 no allocation fails; they are only counted.
    failing_allocator::arm(0);
    Aufbau();
    EXPECT_EQ(failing_allocator::allocations(), nodeCount);
    EXPECT_EQ(failing_allocator::liveBlocks(), nodeCount);
    X = XA;
    AbbauX(XA);
    Y = YA;
    AbbauY(YA);
    EXPECT_EQ(failing_allocator::liveBlocks(), 0);
    failing_allocator::disarm();
}

class AufbauOutOfMemory : public ::testing::TestWithParam<int> {};

// k = 1 fails on the first X node and k = 81 on the first Y node, where the finished X ring has to
// be freed as well.
TEST_P(AufbauOutOfMemory, FreesWhatItBuiltLeavesNoRingAndRethrows)
{
    const int k = GetParam();
    failing_allocator::arm(k);
    EXPECT_THROW(Aufbau(), std::bad_alloc);
    const int live = failing_allocator::liveBlocks();
    failing_allocator::disarm();

    EXPECT_TRUE(failing_allocator::failed());
    // The failing request is counted too, so k means that nothing was requested after it.
    EXPECT_EQ(failing_allocator::allocations(), k);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(XA, nullptr);
    EXPECT_EQ(YA, nullptr);
    EXPECT_EQ(X, nullptr);
    EXPECT_EQ(Y, nullptr);
    EXPECT_EQ(N, nullptr);

    // No step runs on what is left.
    A[1][1] = 15;
    B[1][1] = 3;
    // Had the step run on a field that is otherwise zero, the cell would become |0 - 15| = 15
    // instead of keeping its 3.
    Spiel(A, B);
    EXPECT_EQ(B[1][1], 3);
}

// Range leaves out its end, so k runs from 1 to 104.
INSTANTIATE_TEST_SUITE_P(EveryNode, AufbauOutOfMemory, ::testing::Range(1, nodeCount + 1));

#if defined(__SANITIZE_ADDRESS__)
constexpr int longRun = 10'000;  // the instrumented step is slow
#else
constexpr int longRun = 1'000'000;
#endif

TEST(Spiel, ALongRunAllocatesNothing)
{
    Aufbau();
    Zufall(A);
    // Armed only now, so that the nodes built by Aufbau are not counted.
    failing_allocator::arm(0);
    for (int i = 0; i < longRun; ++i) {
        Spiel(A, B);
        Kopieren(B, A);
    }
    // Read and disarmed before the checks, so that googletest's own allocations stay out of the
    // count.
    const int allocations = failing_allocator::allocations();
    failing_allocator::disarm();
    EXPECT_EQ(allocations, 0);
    for (S s : A.bytes)
        ASSERT_LE(s, 15);
    AbbauX(XA);
    AbbauY(YA);
}
