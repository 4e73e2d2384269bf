/*
 * Supplies the main function that runs the ShelterDialogsTest slots under QTest.
 */
#include <QTest>

#include "ShelterDialogsTest.h"

QTEST_MAIN(ShelterDialogsTest)
