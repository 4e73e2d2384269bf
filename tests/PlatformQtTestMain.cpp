/*
 * Provides the main function that runs the slots of PlatformQtTest.
 */
#include <QTest>

#include "PlatformQtTest.h"

QTEST_MAIN(PlatformQtTest)
