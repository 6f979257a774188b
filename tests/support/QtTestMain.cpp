// main() for test programs that need a Qt application object: one
// QApplication for the whole run, then every test.
#include <gtest/gtest.h>

#include <QApplication>

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers no library is unloaded before the run ends. Mesa
// unloads its driver when the last display connection closes; the leak
// checker then no longer scans the driver's globals, reports what the driver
// still holds as leaked, and cannot name the driver's frames for a
// suppression. The program's own symbols come first, so every library's
// call lands here rather than in the C library.
extern "C" int dlclose(void*)
{
    return 0;
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
