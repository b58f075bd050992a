// A test fixture whose suite runs inside a Qt application (the device contexts draw through
// Qt; windows need a QApplication): made for the first suite that needs one and kept for the
// rest of the test program, as the program keeps its own.
#pragma once

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace tracemill::test {

template <class Application = QGuiApplication>
class QtApplicationTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tracemill_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new Application(argc, argv);
    }
};

} // namespace tracemill::test
