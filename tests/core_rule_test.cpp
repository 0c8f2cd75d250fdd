/*
 * Runs Spiel, which computes one generation from a source field into a target field, and checks
 * the target cell by cell. Expected results come either as a short list of non-zero cells,
 * compared by expectField, or from referenceRule, a plain second statement of the rule. The cases
 * go from uniform and single-cell fields through wrapping edges to random ones; the last clears
 * the global ring pointers first and expects the target untouched.
 */
#include <array>
#include <cstring>
#include <map>
#include <random>
#include <utility>

#include "core_fixture.h"

using namespace tavrin;

namespace {

using Cells = std::map<std::pair<int, int>, int>;  // (x, y) -> state; absent means 0

// Cells missing from the list must be 0, so a stray value anywhere in the field fails too.
void expectField(const Raum& r, const Cells& expected)
{
    for (int x = 1; x <= FeldBreite; ++x)
        for (int y = 1; y <= FeldHoehe; ++y) {
            const auto it = expected.find({x, y});
            EXPECT_EQ(r[x][y], it == expected.end() ? 0 : it->second) << "cell (" << x << ", " << y << ")";
        }
}

// The rule written out plainly, with modulo arithmetic for the wrap.
S referenceRule(const Raum& r, int x, int y)
{
    // The weights add up to 32 (16 cells at 1, 8 at 2), hence the division below; the centre
    // weighs 0 and enters only through the final difference.
    static constexpr int weight[5][5] = {
        {1, 1, 1, 1, 1}, {1, 2, 2, 2, 1}, {1, 2, 0, 2, 1}, {1, 2, 2, 2, 1}, {1, 1, 1, 1, 1},
    };
    int z = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // Adding the width keeps the left operand of % from going negative: x = 1 and dx = -2
            // give (0 - 2 + 80) % 80 + 1 = 79.
            const int nx = (x - 1 + dx + FeldBreite) % FeldBreite + 1;
            const int ny = (y - 1 + dy + FeldHoehe) % FeldHoehe + 1;
            z += weight[dy + 2][dx + 2] * r[nx][ny];
        }
    const int average = z / 32;
    const int c = r[x][y];
    return static_cast<S>(average > c ? average - c : c - average);
}

}  // namespace

class UniformField : public RingsTest, public ::testing::WithParamInterface<int> {};

TEST_P(UniformField, BecomesAllZero)
{
    std::memset(A.bytes, GetParam(), sizeof A.bytes);
    // Stale fives in the target, so that a step which wrote nothing could not pass.
    std::memset(B.bytes, 5, sizeof B.bytes);
    Spiel(A, B);
    expectField(B, {});
}

INSTANTIATE_TEST_SUITE_P(States, UniformField, ::testing::Range(0, 16));

struct SingleCell {
    int x, y, state;
};

class SingleCellField : public RingsTest, public ::testing::WithParamInterface<SingleCell> {};

TEST_P(SingleCellField, KeepsItsStateAndLeavesTheRestEmpty)
{
    const SingleCell c = GetParam();
    A[c.x][c.y] = static_cast<S>(c.state);
    Spiel(A, B);
    // Even a 15 gives its nearest neighbours only 2 * 15 / 32 = 0, and itself |0 - 15| = 15.
    expectField(B, {{{c.x, c.y}, c.state}});
}

INSTANTIATE_TEST_SUITE_P(Cells, SingleCellField,
                         ::testing::Values(SingleCell{1, 1, 7}, SingleCell{80, 24, 15}, SingleCell{1, 24, 15},
                                           SingleCell{80, 1, 1}, SingleCell{40, 12, 15}));

TEST_F(RingsTest, BlockOfFifteensSpreadsAsTheTableSays)
{
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            A[x][y] = 15;
    // The centre sees 8 * 2 * 15 = 240, average 7, and becomes 15 - 7 = 8; a corner of the block
    // sees 165, average 5, and becomes 10.
    static constexpr int pattern[7][7] = {
        {0, 0, 1, 1, 1, 0, 0},   {0, 2, 3, 4, 3, 2, 0},  {1, 3, 10, 9, 10, 3, 1}, {1, 4, 9, 8, 9, 4, 1},
        {1, 3, 10, 9, 10, 3, 1}, {0, 2, 3, 4, 3, 2, 0},  {0, 0, 1, 1, 1, 0, 0},
    };
    Cells expected;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (pattern[row][col] != 0)
                expected[{col + 7, row + 7}] = pattern[row][col];
    Spiel(A, B);
    expectField(B, expected);
}

TEST_F(RingsTest, WrapsAroundBothEdges)
{
    A[1][1] = 15;
    A[2][1] = 15;
    Spiel(A, B);
    expectField(B, {{{1, 1}, 15}, {{2, 1}, 15},  {{1, 2}, 1},  {{2, 2}, 1},  {{3, 1}, 1},  {{3, 2}, 1},
                    {{80, 1}, 1}, {{80, 2}, 1},  {{1, 24}, 1}, {{2, 24}, 1}, {{3, 24}, 1}, {{80, 24}, 1}});
}

class FullNeighbourhood : public RingsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FullNeighbourhood, GivesFifteenLessTheCentre)
{
    std::memset(A.bytes, 15, sizeof A.bytes);
    A[80][1] = static_cast<S>(GetParam());
    Spiel(A, B);
    EXPECT_EQ(B[80][1], 15 - GetParam());
}

INSTANTIATE_TEST_SUITE_P(Centres, FullNeighbourhood, ::testing::Range(0, 16));

TEST_F(RingsTest, MatchesThePlainRuleOnRandomFields)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        for (S& s : A.bytes)
            s = static_cast<S>(rng() % 16);
        Spiel(A, B);
        for (int x = 1; x <= FeldBreite; ++x)
            for (int y = 1; y <= FeldHoehe; ++y)
                ASSERT_EQ(B[x][y], referenceRule(A, x, y)) << "cell (" << x << ", " << y << ") round " << round;
    }
}

TEST_F(RingsTest, ReadsOnlyTheSourceAndLeavesTheCursorsOnTheAnchors)
{
    Zufall(A);
    Raum before;
    Kopieren(A, before);
    Spiel(A, B);
    EXPECT_EQ(0, std::memcmp(A.bytes, before.bytes, sizeof A.bytes));
    EXPECT_EQ(X, XA);
    EXPECT_EQ(Y, YA);
}

TEST(SpielWithoutRings, DoesNothing)
{
    // As a failed build leaves them.
    XA = YA = X = Y = N = nullptr;
    Raum von{}, nach{};
    // Were the rule applied, nach[3][3] would become 15 and nach[5][5] 0.
    von[3][3] = 15;
    nach[5][5] = 4;
    Spiel(von, nach);
    EXPECT_EQ(nach[5][5], 4);
    EXPECT_EQ(nach[3][3], 0);
}
