// The files a desktop program is started with.
#include <QTest>

#include "PlatformQtTest.h"
#include "platform/ProgramStart.h"

// The first argument in each row is the program's own name, which must not come back as a file.
void PlatformQtTest::filesOnTheCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{"roomflow"} << QStringList{};
    QTest::newRow("one, as a file manager passes it")
        << QStringList{"roomflow", "/home/u/a b.evt"} << QStringList{"/home/u/a b.evt"};
    QTest::newRow("several") << QStringList{"shelterflow", "a.evt", "b.evt"}
                             << QStringList{"a.evt", "b.evt"};
    // After "--" a leading dash belongs to the file name, and the "--" itself is dropped.
    QTest::newRow("a name after --")
        << QStringList{"roomflow", "--", "-odd.evt"} << QStringList{"-odd.evt"};
    QTest::newRow("empty argument ignored")
        << QStringList{"roomflow", "", "a.evt"} << QStringList{"a.evt"};
}

// The fetched names must match the column names declared above.
void PlatformQtTest::filesOnTheCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QCOMPARE(FilesOnCommandLine(arguments), files);
}
