/*
 * Checks the shape of the two coordinate rings, the order in which they are built, and the byte
 * layout and block operations of a field. The ring tests get freshly built rings from RingsTest
 * and reach them through the global anchors and cursors. One fixture also watches the node
 * allocations, to see the X ring at the moment the Y ring begins.
 */
#include <cstddef>
#include <cstring>
#include <string>

#include "core_fixture.h"
#include "failing_nodes.h"

using namespace tavrin;

namespace {

// Follows N for positive steps and V for negative ones, so at most one of the loops runs; 79 steps
// from XA end on node 80.
Zahl walk(Zahl from, int steps)
{
    for (; steps > 0; --steps)
        from = from->N;
    for (; steps < 0; ++steps)
        from = from->V;
    return from;
}

// Holds the addresses of the globals, not their values: the cases are created before SetUp builds
// the rings, when the anchors are still null.
struct RingCase {
    const char* name;
    Zahl* anchor;
    Zahl* cursor;
    int size;
};

class RingShape : public RingsTest, public ::testing::WithParamInterface<RingCase> {};

}  // namespace

TEST_P(RingShape, VisitsEveryCoordinateInOrderAndClosesBothWays)
{
    const RingCase& ring = GetParam();
    Zahl node = *ring.anchor;
    for (int i = 1; i <= ring.size; ++i) {
        ASSERT_EQ(node->I, i);
        EXPECT_EQ(node->N->V, node);
        EXPECT_EQ(node->V->N, node);
        node = node->N;
    }
    // Back on the anchor after exactly size steps, so the ring has no extra nodes.
    EXPECT_EQ(node, *ring.anchor);
    EXPECT_EQ(walk(*ring.anchor, -ring.size), *ring.anchor);
    for (int i = 1; i <= ring.size; ++i)
        EXPECT_EQ(walk(walk(*ring.anchor, i), ring.size), walk(*ring.anchor, i)) << "from " << i;
}

TEST_P(RingShape, WrapsAtTheEdges)
{
    const RingCase& ring = GetParam();
    const Zahl first = *ring.anchor;
    const Zahl last = walk(first, ring.size - 1);
    EXPECT_EQ(last->I, ring.size);
    EXPECT_EQ(last->N->I, 1);
    EXPECT_EQ(first->V->I, ring.size);
    // Neu reads cells two steps away, so the wrap has to hold for the second neighbour too.
    EXPECT_EQ(first->V->V->I, ring.size - 1);
    EXPECT_EQ(last->N->N->I, 2);
}

TEST_P(RingShape, LeavesTheCursorOnTheLastNode)
{
    const RingCase& ring = GetParam();
    // Holds because nothing in SetUp moves the cursors after Aufbau.
    EXPECT_EQ(*ring.cursor, (*ring.anchor)->V);
    EXPECT_EQ((*ring.cursor)->I, ring.size);
}

INSTANTIATE_TEST_SUITE_P(Rings, RingShape,
                         ::testing::Values(RingCase{"X", &XA, &X, 80}, RingCase{"Y", &YA, &Y, 24}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The X ring as it is when the first Y node is asked for.
struct XRingSeen {
    bool looked = false;
    int nodesAlongN = 0;  // from the anchor back to it, each link answered
    bool closedBothWays = false;
    bool lastAllocatedIsX80 = false;
};
// The watch function returns nothing, so it leaves its findings here for the test.
XRingSeen xRingAtFirstYNode;

// k numbers the node requests from 1. The X ring takes 1..80, so 81 is the first request for the Y
// ring.
void lookAtTheXRing(int k)
{
    if (k != FeldBreite + 1)
        return;
    XRingSeen& seen = xRingAtFirstYNode;
    seen.looked = true;
    Zahl node = XA;
    do {
        if (node->N == nullptr || node->N->V != node)
            return;  // still open, or a link not answered
        node = node->N;
        // The count also bounds the loop: a chain that never came back to XA would stop it at 81.
        ++seen.nodesAlongN;
    } while (node != XA && seen.nodesAlongN <= FeldBreite);
    seen.closedBothWays = node == XA && XA->V->I == FeldBreite && XA->V->N == XA;
    // N still names node 80 here, because baueRing assigns it only after neuerKnoten has returned.
    seen.lastAllocatedIsX80 = N == XA->V && X == N;
}

class RingsBuiltWatched : public RingsTest {
protected:
    void SetUp() override
    {
        // Clears what an earlier test left, then sets the watch before the base SetUp, since that
        // is where the rings are built.
        xRingAtFirstYNode = XRingSeen{};
        failing_nodes::watch(lookAtTheXRing);
        RingsTest::SetUp();
        failing_nodes::watch(nullptr);
    }
};

}  // namespace

TEST_F(RingsBuiltWatched, TheXRingIsCompleteBeforeTheYRingStarts)
{
    const XRingSeen& seen = xRingAtFirstYNode;
    ASSERT_TRUE(seen.looked) << "fewer than 81 nodes were allocated";
    EXPECT_EQ(seen.nodesAlongN, FeldBreite);
    EXPECT_TRUE(seen.closedBothWays);
    EXPECT_TRUE(seen.lastAllocatedIsX80) << "a node was allocated between the X ring and the first Y node";
    // And the last node allocated of all is the last Y node.
    EXPECT_EQ(N, Y);
    EXPECT_EQ(N->I, FeldHoehe);
}

struct LayoutCase {
    int x, y;
    std::size_t byte;
};

class FieldLayout : public ::testing::TestWithParam<LayoutCase> {};

// The byte is (x - 1) * 24 + (y - 1), so cell (37, 11) lies at 864 + 10 = 874. All 1920 bytes are
// checked, so a stray write would show as well.
TEST_P(FieldLayout, CellLiesAtItsColumnMajorByte)
{
    const LayoutCase c = GetParam();
    Raum r{};
    r[c.x][c.y] = 9;
    for (std::size_t i = 0; i < sizeof r.bytes; ++i)
        ASSERT_EQ(r.bytes[i], i == c.byte ? 9 : 0) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Cells, FieldLayout,
                         ::testing::Values(LayoutCase{1, 1, 0}, LayoutCase{1, 2, 1}, LayoutCase{2, 1, 24},
                                           LayoutCase{80, 24, 1919}, LayoutCase{37, 11, 36 * 24 + 10}));

TEST(Field, ClearsCopiesAndComparesAsWholeBlocks)
{
    Raum von{};
    // Byte 0 becomes 0 and byte 1919 becomes 15, so writing 15 to the first cell and 0 to the last
    // below does change each of them.
    for (std::size_t i = 0; i < sizeof von.bytes; ++i)
        von.bytes[i] = static_cast<S>(i % 16);
    Raum nach{};
    EXPECT_FALSE(Gleich(von, nach));
    Kopieren(von, nach);
    EXPECT_EQ(0, std::memcmp(von.bytes, nach.bytes, sizeof von.bytes));
    EXPECT_TRUE(Gleich(von, nach));
    // The first and the last byte count too.
    nach[1][1] = 15;
    EXPECT_FALSE(Gleich(von, nach));
    // Puts the first byte back, so that the last one is the only difference in the next two
    // checks.
    nach[1][1] = 0;
    nach[80][24] = 0;
    EXPECT_FALSE(Gleich(von, nach));
    EXPECT_FALSE(Gleich(nach, von));
    Leeren(nach);
    for (S s : nach.bytes)
        ASSERT_EQ(s, 0);
}
