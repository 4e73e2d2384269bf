#include <QTest>

#include "ShelterflowAppTest.h"

QTEST_MAIN(ShelterflowAppTest)
