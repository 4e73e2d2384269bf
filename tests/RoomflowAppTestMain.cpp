#include <QTest>

#include "RoomflowAppTest.h"

QTEST_MAIN(RoomflowAppTest)
