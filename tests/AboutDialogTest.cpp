// The about box.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"
#include "platform/AboutDialog.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/MainWindow.h"

// Shows the about box reached through a main window built on scripted dialogs, compares its title,
// description and version with the exact Russian texts, then clicks OK and expects the box to
// close as accepted.
void RoomflowAppTest::aboutBoxTexts() {
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    AboutDialog& about = window.About();
    about.show();
    QCOMPARE(about.windowTitle(), QString("О программе"));
    QCOMPARE(Child<QLabel>(about, "lbText")->text(),
             QString("Расчет отрывного течения\nу щелевого отсоса в области,\nимеющей вид "
                     "комнаты с приточным отверстием,\nна основе метода дискретных вихрей"));
    QCOMPARE(Child<QLabel>(about, "lbVersion")->text(), QString("Версия 1.1.0"));
    auto* ok = Child<QPushButton>(about, "btnOk");
    QCOMPARE(ok->text(), QString("ОК"));
    // show() does not block, so the click's effect can be checked right after it.
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}
