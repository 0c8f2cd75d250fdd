// Builds the rings and clears both fields for each test; frees the rings after.
#pragma once

#include <gtest/gtest.h>

#include "unittavrin.h"

class RingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tavrin::Aufbau();
        tavrin::Leeren(tavrin::A);
        tavrin::Leeren(tavrin::B);
    }
    void TearDown() override
    {
        tavrin::X = tavrin::XA;
        tavrin::AbbauX(tavrin::XA);
        tavrin::Y = tavrin::YA;
        tavrin::AbbauY(tavrin::YA);
        tavrin::forgetRings();
    }
};
