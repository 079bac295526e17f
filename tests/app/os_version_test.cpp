/*
 * Pins down which class number, 0 to 5, the listed Windows versions map to, and checks that the
 * running system's class is above 0.
 */
#include <gtest/gtest.h>
#include "app/os_version.h"

TEST(OsClass, Table) {
    // Version 5.3 falls back to 0, while 6.4 and 7.0 stay at 5.
    struct Case {
        DWORD major, minor;
        int osClass;
    } cases[] = {{4, 0, 0}, {4, 10, 0}, {5, 0, 0}, {5, 1, 1}, {5, 2, 1}, {5, 3, 0}, {6, 0, 2},
                 {6, 1, 3}, {6, 2, 4},  {6, 3, 5}, {6, 4, 5}, {7, 0, 5}, {10, 0, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(os_class_for_version(c.major, c.minor), c.osClass) << c.major << "." << c.minor;
}

TEST(OsClass, RunningSystemIsSupported) { EXPECT_GT(current_os_class(), 0); }
