// Each test binary is its own process, so the generator starts fresh here.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "unittavrin.h"

using namespace tavrin;

TEST(Zufall, DrawsTheTopFourBitsOfMt19937SeededWithZeroRowByRow)
{
    ASSERT_EQ(std::mt19937(0)(), 0x8C7F0AACu);

    Raum first{};
    Raum other{};
    Kopieren(first, other);
    Zufall(first);

    const int row1[20] = {8, 9, 11, 13, 9, 13, 8, 13, 6, 9, 10, 6, 7, 4, 14, 0, 15, 4, 6, 7};
    for (int x = 1; x <= 20; ++x)
        EXPECT_EQ(first[x][1], row1[x - 1]) << "column " << x;
    const int row2[10] = {5, 9, 6, 14, 11, 1, 0, 15, 10, 10};
    for (int x = 1; x <= 10; ++x)
        EXPECT_EQ(first[x][2], row2[x - 1]) << "column " << x;

    // The whole fill, against the generator's sequence in row order.
    std::mt19937 reference(0);
    for (int y = 1; y <= FeldHoehe; ++y)
        for (int x = 1; x <= FeldBreite; ++x)
            ASSERT_EQ(first[x][y], reference() >> 28) << "cell (" << x << ", " << y << ")";

    // A second fill continues the sequence, touching only the field passed.
    Raum second{};
    Zufall(second);
    EXPECT_NE(0, std::memcmp(first.bytes, second.bytes, sizeof first.bytes));
    for (int y = 1; y <= FeldHoehe; ++y)
        for (int x = 1; x <= FeldBreite; ++x)
            ASSERT_EQ(second[x][y], reference() >> 28) << "cell (" << x << ", " << y << ")";
    for (S s : other.bytes)
        ASSERT_EQ(s, 0);

    // Building and freeing the rings draws nothing from it.
    Aufbau();
    AbbauX(XA);
    AbbauY(YA);
    Raum third{};
    Zufall(third);
    EXPECT_EQ(third[1][1], reference() >> 28);
}
