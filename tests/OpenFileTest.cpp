// A file named on the command line (as a file manager opens it): loaded as "Загрузить" loads it,
// a pulsation file in the pulsation viewer, a refused file said in a box.

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"
#include "core/RecordIO.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/MainWindow.h"
#include "roomflow/app/ViewPulsateDialog.h"
#include "roomflow/engine/RoomPulsation.h"

using Kind = ScriptedUserDialogs::Kind;

namespace {
QString FieldText(const QWidget& window, const char* name) {
    return Child<QLineEdit>(window, name)->text();
}
}  // namespace

void RoomflowAppTest::fileOnTheCommandLineOpens() {
    QTemporaryDir dir;
    const QString state = dir.filePath("state.evt");
    {
        RoomEngine saved;
        saved.BuildArea();
        saved.CurTime = 2.25;
        saved.Dt = 0.003;
        saved.SaveVortexFile(state.toStdString());
    }
    ScriptedUserDialogs dialogs;
    MainWindow window(dialogs);
    window.OpenFile(state);
    // As a load through the dialog: the state and the proposals for the next Continue, and no
    // file dialog asked for.
    QVERIFY(dialogs.FileRequests().isEmpty());
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(window.Engine().CurTime, 2.25);
    QCOMPARE(FieldText(window, "edMaxTime"), QString("3"));
    QCOMPARE(FieldText(window, "edDt"), QString("0,003"));
    QVERIFY(Child<QPushButton>(window, "btnContinue")->isEnabled());

    // A damaged file: one box naming it, and the loaded state stays.
    const QString damaged = dir.filePath("damaged.evt");
    QVERIFY(QFile::copy(state, damaged));
    {
        QFile file(damaged);
        QVERIFY(file.resize(file.size() - 40));
    }
    window.OpenFile(damaged);
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QVERIFY(dialogs.Texts(Kind::Error).front().startsWith(damaged));
    QCOMPARE(window.Engine().CurTime, 2.25);

    // A pulsation file opens in the viewer, showing that file.
    const QString pulsation = dir.filePath("points.pls");
    {
        TRealMatr u{{1, 2, 3}}, v{{0, 0, 0}};
        const ByteBuffer bytes = EncodePulsationFile(0, 0.005, {{1, 1}}, 3, u, v);
        QFile file(pulsation);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    QString shown;
    QVERIFY(AnswerModal([&] { window.OpenFile(pulsation); },
                        [&](QWidget* modal) {
                            QCOMPARE(modal, static_cast<QWidget*>(&window.PulsationViewer()));
                            shown = Child<QLabel>(*modal, "lbFileName")->text();
                            qobject_cast<QDialog*>(modal)->reject();
                        }));
    QCOMPARE(shown, QString("Имя файла: points.pls"));
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    QCOMPARE(window.Engine().CurTime, 2.25);
}
