/*
 * Parses gtest flags, ensures a Qt GUI application exists, then runs every test.
 */
#include "platform/qt/qt_runtime.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    vd::qt::ensureGuiApplication();
    return RUN_ALL_TESTS();
}
