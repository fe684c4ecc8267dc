/*
 * Fixes the process time zone before running the registered gtest tests.
 */
#include <gtest/gtest.h>

#include "store/display_time.h"

int main(int argc, char** argv) {
    tavi::FixProcessTimeZone();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
