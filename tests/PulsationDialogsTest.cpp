// The pulsation set-up dialog, the pulsation viewer and its axis labels.

#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"
#include "core/BinaryIO.h"
#include "platform/FileNameEdit.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/AxisScale.h"
#include "roomflow/app/PulsateParamDialog.h"
#include "roomflow/app/ViewPulsateDialog.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;

// The table takes ownership of the new item and deletes the one it replaces, so a pointer to a
// cell's earlier item must not be kept across this call.
void SetCell(QTableWidget* table, int row, int column, const QString& text) {
    table->setItem(row, column, new QTableWidgetItem(text));
}

/// Writes a pulsation file with the given points and rows of samples (one row per point).
void WritePulsation(const QString& path, double t0, double dt, const TRealPointArray& points,
                    const std::vector<std::vector<Extended>>& u,
                    const std::vector<std::vector<Extended>>& v) {
    // The rows are rebuilt through iterators, which converts each Extended sample to the element
    // type of TRealMatr.
    TRealMatr U, V;
    for (const auto& row : u)
        U.emplace_back(row.begin(), row.end());
    for (const auto& row : v)
        V.emplace_back(row.begin(), row.end());
    // The sample count comes from the first row of u alone, so the other rows of u and those of v
    // must have the same length.
    const int samples = u.empty() ? 0 : static_cast<int>(u.front().size());
    const ByteBuffer bytes = EncodePulsationFile(t0, dt, points, samples, U, V);
    // The file object closes on leaving the function, so the bytes are written out before a viewer
    // opens the path.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

QString Text(const QWidget& parent, const char* label) {
    return Child<QLabel>(parent, label)->text();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pulsation set-up dialog

void RoomflowAppTest::pulsationSetupRefusesMissingCoordinates() {
    // Stands in for the real message boxes and file dialogs and records what would be shown. The
    // dialog under test keeps using this same object, so it is declared first and destroyed last.
    ScriptedUserDialogs dialogs;
    PulsateParamDialog dialog(dialogs);
    dialog.show();
    auto* use = Child<QCheckBox>(dialog, "cbUsePulsation");
    auto* count = Child<SpinField>(dialog, "sePointsCnt");
    auto* grid = Child<QTableWidget>(dialog, "sgPoints");
    auto* file = Child<FileNameEdit>(dialog, "edFilename");
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Координата X"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("Координата Y"));
    QCOMPARE(file->text(), QString("pulsate.pls"));
    // With recording switched off the three inputs are disabled, yet the grid already has its one
    // row.
    QVERIFY(!count->isEnabled() && !grid->isEnabled() && !file->isEnabled());
    QCOMPARE(grid->rowCount(), 1);

    use->setChecked(true);
    QVERIFY(count->isEnabled() && grid->isEnabled() && file->isEnabled());
    // Two steps up from a count of 1 give three rows, which shows that the grid follows the
    // counter at once.
    count->StepUp();
    count->StepUp();
    QCOMPARE(grid->rowCount(), 3);
    // The cells mix a comma, a dot and an exponent, since the values go through a reader that
    // takes these forms.
    SetCell(grid, 0, 0, "0,5");
    SetCell(grid, 0, 1, "1,25");
    SetCell(grid, 1, 0, "2.5");
    SetCell(grid, 1, 1, "-1E-1");
    SetCell(grid, 2, 0, "4");  // row 3 has no y
    file->setText("/tmp/run.pls");
    auto* ok = Child<QPushButton>(dialog, "btnOk");
    QTest::mouseClick(ok, Qt::LeftButton);
    // A refused OK shows one message and leaves the dialog open, so the entered values can be
    // corrected.
    QCOMPARE(dialogs.Texts(Kind::Message), QStringList{"Не корректно заданы координаты точек"});
    QVERIFY(dialog.isVisible());

    // A cell that is filled but is not a number is refused in the same way as an empty one.
    SetCell(grid, 2, 1, "x");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialogs.Texts(Kind::Message).size(), 2);
    QVERIFY(dialog.isVisible());

    SetCell(grid, 2, 1, "0,7");
    QTest::mouseClick(ok, Qt::LeftButton);
    // The message count is unchanged from the previous click, so the third click was accepted
    // without a box.
    QCOMPARE(dialogs.Texts(Kind::Message).size(), 2);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    RoomEngine engine;
    // The settings reach an engine only through this call; pressing OK just validates them and
    // closes the dialog.
    dialog.ApplyTo(engine);
    QVERIFY(engine.UsePulsation);
    QCOMPARE(engine.PulsePointCnt, 3);
    QCOMPARE(engine.PulsePoints.size(), size_t(3));
    QVERIFY(engine.PulsePoints[0].X == 0.5L && engine.PulsePoints[0].Y == 1.25L);
    // The comparison is exact against long double literals. -0.1 has no exact binary form, so
    // where Extended is wider than double a detour through double would fail here.
    QVERIFY(engine.PulsePoints[1].X == 2.5L && engine.PulsePoints[1].Y == -0.1L);
    QVERIFY(engine.PulsePoints[2].X == 4.0L && engine.PulsePoints[2].Y == 0.7L);
    QCOMPARE(engine.PulseFileName, std::string("/tmp/run.pls"));
}

void RoomflowAppTest::pulsationSetupUncheckedAcceptsAnything() {
    ScriptedUserDialogs dialogs;
    PulsateParamDialog dialog(dialogs);
    dialog.show();
    // The box is ticked first because the counter and the grid are disabled without it.
    Child<QCheckBox>(dialog, "cbUsePulsation")->setChecked(true);
    TypeInto(Child<SpinField>(dialog, "sePointsCnt"), "2");
    auto* grid = Child<QTableWidget>(dialog, "sgPoints");
    QCOMPARE(grid->rowCount(), 2);
    // This text would be refused with recording on. Clearing the box next must switch that check
    // off.
    SetCell(grid, 0, 0, "abc");
    Child<QCheckBox>(dialog, "cbUsePulsation")->setChecked(false);
    QTest::mouseClick(Child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Recording goes off; the points and the file of earlier runs stay.
    RoomEngine engine;
    // The engine starts with settings of its own, different from the dialog's, so that an unwanted
    // overwrite would show. With the box clear, ApplyTo changes the flag and leaves the count, the
    // points and the file name alone.
    engine.UsePulsation = true;
    engine.PulsePointCnt = 1;
    engine.PulsePoints = {{1, 2}};
    engine.PulseFileName = "old.pls";
    dialog.ApplyTo(engine);
    QVERIFY(!engine.UsePulsation);
    QCOMPARE(engine.PulsePointCnt, 1);
    QVERIFY(engine.PulsePoints.size() == 1 && engine.PulsePoints[0].X == 1);
    QCOMPARE(engine.PulseFileName, std::string("old.pls"));
}

void RoomflowAppTest::pulsationSetupShowsEngineSettings() {
    ScriptedUserDialogs dialogs;
    PulsateParamDialog dialog(dialogs);
    auto* grid = Child<QTableWidget>(dialog, "sgPoints");
    // Four rows with old text are prepared so that LoadFrom has to shrink the grid to two rows and
    // replace what was in them.
    TypeInto(Child<SpinField>(dialog, "sePointsCnt"), "4");
    for (int row = 0; row < 4; ++row)
        SetCell(grid, row, 0, "9");

    RoomEngine engine;
    engine.UsePulsation = true;
    engine.PulsePointCnt = 2;
    engine.PulsePoints = {{0.1L, 2.5L}, {1.0L / 3, -4}};
    engine.PulseFileName = "runs/a.pls";
    dialog.LoadFrom(engine);
    QVERIFY(Child<QCheckBox>(dialog, "cbUsePulsation")->isChecked());
    QVERIFY(grid->isEnabled());
    QCOMPARE(Child<SpinField>(dialog, "sePointsCnt")->Value(), 2.0);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), QString("0,1"));
    QCOMPARE(grid->item(0, 1)->text(), QString("2,5"));
    // One third is shown with fifteen significant digits, the same form FormatGeneral gives.
    QCOMPARE(grid->item(1, 0)->text(), QString("0,333333333333333"));
    QCOMPARE(grid->item(1, 1)->text(), QString("-4"));
    QCOMPARE(Child<FileNameEdit>(dialog, "edFilename")->text(), QString("runs/a.pls"));

    // The initial engine: recording off, no points; the grid keeps one empty row.
    dialog.LoadFrom(RoomEngine{});
    QVERIFY(!Child<QCheckBox>(dialog, "cbUsePulsation")->isChecked());
    QVERIFY(!grid->isEnabled());
    // The engine has no points here, but the grid does not go below one row, and that row must be
    // blank instead of keeping the earlier 0,1.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QString());
    // The default name returns although "runs/a.pls" was loaded just before, so an engine without
    // a file name does not leave the old one standing.
    QCOMPARE(Child<FileNameEdit>(dialog, "edFilename")->text(), QString("pulsate.pls"));
}

void RoomflowAppTest::pulsationSetupBrowsesForFile() {
    ScriptedUserDialogs dialogs;
    PulsateParamDialog dialog(dialogs);
    auto* file = Child<FileNameEdit>(dialog, "edFilename");
    // The answer has to be queued before Browse, which asks for a name and gets this one in reply.
    dialogs.QueueFileName("/tmp/chosen.pls");
    file->Browse();
    QCOMPARE(file->text(), QString("/tmp/chosen.pls"));
    QCOMPARE(dialogs.FileRequests().size(), 1);
    const FileDialogRequest& request = dialogs.FileRequests().front();
    QCOMPARE(request.Title, QString("Файл для сохранения пульсаций"));
    QCOMPARE(request.Filters, QStringList{"Pulsation files (*.pls)|*.pls"});
    QCOMPARE(request.FileTypes.value("pls"), QString("Файл пульсаций"));
    QCOMPARE(request.DefaultExtension, QString("pls"));
    // File dialogs are recorded in the same list as message boxes. The kind shows that a name for
    // saving was asked for, not one for opening.
    QCOMPARE(dialogs.ShownBoxes().front().kind, Kind::SaveFile);
}

// ---------------------------------------------------------------------------------------------
// Pulsation viewer

void RoomflowAppTest::viewerShowsMeansAndFluctuations() {
    QTemporaryDir dir;
    const QString path = dir.filePath("one.pls");
    // One point at (0,5; 1,25) with three samples for each velocity component, starting at 0.25 in
    // steps of 0.005.
    WritePulsation(path, 0.25, 0.005, {{0.5L, 1.25L}}, {{1, 2, 3}}, {{-1, -1, 2}});
    ScriptedUserDialogs dialogs;
    ViewPulsateDialog viewer(dialogs);
    QCOMPARE(viewer.windowTitle(), QString("Просмотр пульсаций"));
    QVERIFY(viewer.minimumWidth() >= 736 && viewer.minimumHeight() >= 481);
    dialogs.QueueFileName(path);
    QTest::mouseClick(Child<QPushButton>(viewer, "btnLoad"), Qt::LeftButton);

    QCOMPARE(dialogs.FileRequests().size(), 1);
    QCOMPARE(dialogs.FileRequests().front().Title, QString("Загрузить пульсации"));
    QCOMPARE(dialogs.FileRequests().front().Filters, QStringList{"Pulsation files (*.pls)|*.pls"});
    QCOMPARE(dialogs.FileRequests().front().FileTypes.value("pls"), QString("Файл пульсаций"));
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(Text(viewer, "lbFileName"), QString("Имя файла: one.pls"));
    auto* points = Child<QListWidget>(viewer, "lbPoints");
    QCOMPARE(points->count(), 1);
    QCOMPARE(points->item(0)->text(), QString("1: (0,5; 1,25)"));
    // The first point is selected by the load itself, so the labels and the chart have content
    // without a click.
    QCOMPARE(points->currentRow(), 0);
    QCOMPARE(Text(viewer, "labVx"), QString("<Vx> = 2,00000"));
    QCOMPARE(Text(viewer, "labVy"), QString("<Vy> = 0,00000"));
    // The samples 1, 2, 3 have mean 2 and deviations -1, 0, 1. The squares add up to 2, divided by
    // the 3 samples and not by 2, and the root of 2/3 is 0,81650.
    QCOMPARE(Text(viewer, "labVx2"), QString("Среднекв. значение прод. пульсации = 0,81650"));
    // The samples -1, -1, 2 have mean 0, the squares add up to 6, and the root of 6/3 is 1,41421.
    QCOMPARE(Text(viewer, "labVy2"), QString("Среднекв. значение попереч. пульсации = 1,41421"));

    QCOMPARE(viewer.Chart()->title(), QString("График пульсаций"));
    QCOMPARE(viewer.LongitudinalSeries()->name(), QString("Продольные пульсации"));
    QCOMPARE(viewer.TransverseSeries()->name(), QString("Поперечные пульсации"));
    QCOMPARE(viewer.LongitudinalSeries()->pen().color(), QColor(0, 0, 128));
    QCOMPARE(viewer.LongitudinalSeries()->pen().width(), 2);
    QCOMPARE(viewer.TransverseSeries()->pen().color(), QColor(128, 0, 0));
    QVERIFY(!viewer.LongitudinalSeries()->pointsVisible());
    QCOMPARE(viewer.Chart()->legend()->alignment(), Qt::AlignBottom);
    // Charted from the file's start time, one sample per time step.
    const QList<QPointF> u = viewer.LongitudinalSeries()->points();
    const QList<QPointF> v = viewer.TransverseSeries()->points();
    // The series holds deviations from the mean, not the velocities. QPointF compares
    // approximately, so times built up by steps need not equal these literals to the last bit.
    QCOMPARE(u, (QList<QPointF>{{0.25, -1}, {0.255, 0}, {0.26, 1}}));
    QCOMPARE(v, (QList<QPointF>{{0.25, -1}, {0.255, -1}, {0.26, 2}}));
    // The axes cover the data and are labelled with the decimal comma.
    const auto axes = viewer.Chart()->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    auto* time = qobject_cast<QCategoryAxis*>(axes.front());
    // The axis may reach beyond the data because its ends are rounded outwards, hence the
    // inequalities.
    QVERIFY(time && time->min() <= 0.25 && time->max() >= 0.26);
    QVERIFY(time->categoriesLabels().contains("0,25"));
}

void RoomflowAppTest::viewerSwitchesPoints() {
    QTemporaryDir dir;
    const QString path = dir.filePath("two.pls");
    // Each inner list belongs to one point: the first has u = 0, 0 and v = 1, 3, the second u = 4,
    // 8 and v = 5, 5.
    WritePulsation(path, 0, 0.01, {{0.1L, 0.2L}, {3, 2.5L}}, {{0, 0}, {4, 8}}, {{1, 3}, {5, 5}});
    ScriptedUserDialogs dialogs;
    ViewPulsateDialog viewer(dialogs);
    viewer.LoadFile(path);
    auto* points = Child<QListWidget>(viewer, "lbPoints");
    QCOMPARE(points->count(), 2);
    QCOMPARE(points->item(1)->text(), QString("2: (3; 2,5)"));
    // The mean of 1 and 3, so the first point is on show before any selection is made.
    QCOMPARE(Text(viewer, "labVy"), QString("<Vy> = 2,00000"));
    // Changing the row from code must refresh the labels and the chart just as a click does.
    points->setCurrentRow(1);
    QCOMPARE(Text(viewer, "labVx"), QString("<Vx> = 6,00000"));
    QCOMPARE(Text(viewer, "labVy"), QString("<Vy> = 5,00000"));
    QCOMPARE(Text(viewer, "labVx2"), QString("Среднекв. значение прод. пульсации = 2,00000"));
    // The samples 4 and 8 have mean 6, which leaves -2 and 2; the root mean square above is 2 as
    // well.
    QCOMPARE(viewer.LongitudinalSeries()->points(), (QList<QPointF>{{0, -2}, {0.01, 2}}));
}

void RoomflowAppTest::viewerShowsTinyFluctuations() {
    // A calm room's point: fluctuations of a few micrometres a second about 0.1 m/s.
    QTemporaryDir dir;
    const QString path = dir.filePath("calm.pls");
    WritePulsation(path, 0, 0.005, {{1, 1}}, {{0.1, 0.1 + 2e-6, 0.1 - 2e-6}}, {{0, 1e-9, -3e-9}});
    ScriptedUserDialogs dialogs;
    ViewPulsateDialog viewer(dialogs);
    viewer.LoadFile(path);
    // Five significant digits where five decimals would show only zeros.
    QCOMPARE(Text(viewer, "labVx"), QString("<Vx> = 0,10000"));
    // The deviations are 0, 2e-6 and -2e-6, so the result is the root of 8e-12 / 3, about
    // 1.6330e-6. Five fixed decimals would print it as zero.
    QCOMPARE(Text(viewer, "labVx2"), QString("Среднекв. значение прод. пульсации = 0,0000016330"));
    // The mean of 0, 1e-9 and -3e-9 is -2e-9 / 3, which is written out in plain decimals and not
    // with an exponent.
    QCOMPARE(Text(viewer, "labVy"), QString("<Vy> = -0,00000000066667"));
    QCOMPARE(Text(viewer, "labVy2"),
             QString("Среднекв. значение попереч. пульсации = 0,0000000016997"));
    // The velocity axis in micrometres a second, every tick labelled with its own value.
    auto* velocity = qobject_cast<QCategoryAxis*>(viewer.Chart()->axes(Qt::Vertical).front());
    QVERIFY(velocity);
    QCOMPARE(velocity->titleText(), QString("мкм/с"));
    const QStringList labels = velocity->categoriesLabels();
    QVERIFY(labels.size() >= 3);
    for (const QString& label : labels) {
        bool ok = false;
        const double value = QString(label).replace(',', '.').toDouble(&ok);
        QVERIFY2(ok, qPrintable(label));
        // The axis still works in metres per second and only the label text is scaled. A tick at
        // 2e-6 is labelled "2", so its position times 1e6 must give the label's number.
        QVERIFY(qAbs(value - velocity->endValue(label) * 1e6) < 1e-6);
    }
    QVERIFY(labels.contains("-2") && labels.contains("2"));
    // The time axis stays in seconds, untitled.
    QVERIFY(viewer.Chart()->axes(Qt::Horizontal).front()->titleText().isEmpty());
}

// The rows are made from one well-formed file by cutting it, extending it or patching bytes,
// followed by files encoded with unusable contents. Each row pairs the bytes with the error text
// expected for them.
void RoomflowAppTest::viewerRefusesUnusableFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    TRealMatr one{{1, 2, 3}};
    // One point and three samples encode to 108 bytes, which is why the rows one byte shorter and
    // one byte longer report 107 and 109.
    const ByteBuffer good = EncodePulsationFile(0, 0.005, {{0.5L, 0.5L}}, 3, one, one);
    const QByteArray goodBytes(reinterpret_cast<const char*>(good.data()),
                               static_cast<qsizetype>(good.size()));
    // Every message is Russian and names the file ("%1").
    QTest::newRow("last sample cut off")
        << goodBytes.left(goodBytes.size() - 1)
        << QString(
               "%1: Файл пульсаций поврежден: его длина (107 байт) не соответствует "
               "количеству точек (1) и отсчетов (3)");
    QTest::newRow("a byte too many")
        << goodBytes + '\0'
        << QString(
               "%1: Файл пульсаций поврежден: его длина (109 байт) не соответствует "
               "количеству точек (1) и отсчетов (3)");
    QTest::newRow("header only") << goodBytes.left(10)
                                 << QString(
                                        "%1: Файл пульсаций поврежден: он короче своего "
                                        "заголовка");
    QTest::newRow("empty file") << QByteArray()
                                << QString(
                                       "%1: Файл пульсаций поврежден: он короче своего "
                                       "заголовка");
    QByteArray lying = goodBytes;
    // The point count is a 32-bit integer at offset 16 with its low byte first, so this one byte
    // turns 1 into 100. The file is then too short even for the points themselves.
    lying[16] = 100;  // points
    QTest::newRow("more points than bytes")
        << lying << QString("%1: Файл пульсаций поврежден: он короче, чем требуют его точки (100)");
    // The row above has its own copy of the bytes by now, so patching the array again does not
    // alter it.
    lying[16] = '\xff';
    // With all four bytes at 0xff the count reads as -1, which must be refused before it is used
    // as a size.
    lying[17] = lying[18] = lying[19] = '\xff';
    QTest::newRow("negative point count")
        << lying << QString("%1: Файл пульсаций поврежден: недопустимое значение поля P (-1)");
    // 1e308 + 1e308 exceeds the largest double, about 1.8e308, so the means cannot be computed
    // although the file itself is well formed.
    TRealMatr huge{{1e308, 1e308}}, zero{{0, 0}};
    const ByteBuffer overflowing = EncodePulsationFile(0, 0.005, {{1, 1}}, 2, huge, zero);
    QTest::newRow("sums that overflow")
        << QByteArray(reinterpret_cast<const char*>(overflowing.data()),
                      static_cast<qsizetype>(overflowing.size()))
        << QString("%1: Переполнение при вычислениях");
    // Zero points is refused by the same field check as a negative count, even though the file
    // states three samples.
    const ByteBuffer noPoint = EncodePulsationFile(0, 0.005, {}, 3, {}, {});
    QTest::newRow("no point") << QByteArray(reinterpret_cast<const char*>(noPoint.data()),
                                            static_cast<qsizetype>(noPoint.size()))
                              << QString(
                                     "%1: Файл пульсаций поврежден: недопустимое значение "
                                     "поля P (0)");
    // The length agrees with the counts here, so the file passes the structure checks and is
    // refused for having nothing to average.
    const ByteBuffer noSample = EncodePulsationFile(0, 0.005, {{1, 1}}, 0, {{}}, {{}});
    QTest::newRow("no sample") << QByteArray(reinterpret_cast<const char*>(noSample.data()),
                                             static_cast<qsizetype>(noSample.size()))
                               << QString("%1: В файле пульсаций нет ни одного отсчета");
}

void RoomflowAppTest::viewerRefusesUnusableFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString good = dir.filePath("good.pls");
    // A good file is loaded first so that there is something on show for the failed load to
    // preserve.
    WritePulsation(good, 0, 0.005, {{0.5L, 1.25L}}, {{1, 2, 3}}, {{0, 0, 0}});
    const QString bad = dir.filePath("bad.pls");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed explicitly because the viewer reads this path while the file object still exists.
    file.close();

    ScriptedUserDialogs dialogs;
    ViewPulsateDialog viewer(dialogs);
    viewer.LoadFile(good);
    dialogs.QueueFileName(bad);
    // Goes through the command, not LoadFile, so that the failure ends up in an error box; the
    // queued name answers its file dialog.
    viewer.LoadCommand();
    const QStringList errors = dialogs.Texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // The %1 in the expected text stands for the full path, while the label in the viewer shows
    // the bare file name.
    QCOMPARE(errors.front(), error.arg(bad));
    // The previous file stays on show, and the viewer goes on working.
    QCOMPARE(Text(viewer, "lbFileName"), QString("Имя файла: good.pls"));
    QCOMPARE(Child<QListWidget>(viewer, "lbPoints")->count(), 1);
    QCOMPARE(Text(viewer, "labVx"), QString("<Vx> = 2,00000"));
    QCOMPARE(viewer.LongitudinalSeries()->count(), 3);
    dialogs.QueueFileName(good);
    viewer.LoadCommand();
    // Still one error in total: the second load succeeded after the failed one.
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
}

void RoomflowAppTest::axisValueTexts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("whole number") << 2.0 << "2";
    QTest::newRow("decimals without trailing zeros") << 0.25 << "0,25";
    QTest::newRow("rounded to five decimals") << 0.123456 << "0,12346";
    QTest::newRow("negative") << -1.5 << "-1,5";
    // Rounds to zero at five decimals, and the minus sign must vanish along with the digits.
    QTest::newRow("too small to show") << -0.000004 << "0";
    QTest::newRow("thousands grouped") << 1234567.5 << "1\u00a0234\u00a0567,5";
    QTest::newRow("negative thousands") << -1000.0 << "-1\u00a0000";
    QTest::newRow("three digits ungrouped") << 999.0 << "999";
}

void RoomflowAppTest::axisValueTexts() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(AxisValueText(value)), text);
}

// The ends of the range are moved outwards to multiples of the step. For -0.013 to 0.047 with step
// 0.01 that gives -0.02 to 0.05, eight ticks.
void RoomflowAppTest::axisScalesCoverTheData_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::newRow("unit range") << 0.0 << 1.0 << 0.0 << 1.0 << 0.2;
    QTest::newRow("symmetric") << -1.0 << 1.0 << -1.0 << 1.0 << 0.5;
    QTest::newRow("times") << 0.25 << 0.26 << 0.25 << 0.26 << 0.002;
    QTest::newRow("rounded outwards") << -0.013 << 0.047 << -0.02 << 0.05 << 0.01;
    // A range of zero width is widened evenly around the value, otherwise there would be no step
    // to divide it by.
    QTest::newRow("single value") << 3.0 << 3.0 << 2.4 << 3.6 << 0.2;
    // The two ends may come in either order; 10 to 0 is scaled as 0 to 10.
    QTest::newRow("reversed") << 10.0 << 0.0 << 0.0 << 10.0 << 2.0;
}

// The unit is chosen by the tick step, not by the size of the data. A step of 1e-5 still shows in
// five decimals and stays in metres, 9e-6 moves to micrometres, and below 1e-8 nanometres take
// over.
void RoomflowAppTest::axisUnits_data() {
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("name");
    QTest::newRow("ordinary") << 0.2 << 1.0 << "м/с";
    QTest::newRow("smallest five decimals show") << 1e-5 << 1.0 << "м/с";
    QTest::newRow("just below") << 9e-6 << 1e6 << "мкм/с";
    QTest::newRow("calm room") << 2e-7 << 1e6 << "мкм/с";
    QTest::newRow("micro floor") << 1e-8 << 1e6 << "мкм/с";
    QTest::newRow("nano") << 5e-9 << 1e9 << "нм/с";
    // Comparisons with NaN are false, so a step that is not a number has to end up at the plain
    // unit with factor 1.
    QTest::newRow("not a number stays") << std::nan("") << 1.0 << "м/с";
    // Nanometres are the smallest unit on offer, however small the step gets.
    QTest::newRow("below nano stays nano") << 1e-14 << 1e9 << "нм/с";
}

void RoomflowAppTest::axisUnits() {
    QFETCH(double, step);
    QFETCH(double, factor);
    QFETCH(QString, name);
    const AxisUnit unit = ChooseAxisUnit(step, "м/с");
    QCOMPARE(unit.Factor, factor);
    QCOMPARE(QString::fromStdString(unit.Name), name);
    // In the micro unit, ticks are at least 0.01 apart in the label's unit.
    if (factor == 1e6) QVERIFY(step * factor >= 0.01 - 1e-15);
}

void RoomflowAppTest::axisScalesCoverTheData() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    const AxisScale scale = NiceAxisScale(low, high);
    // The tolerances scale with the step, so a range of 0.01 is held to the same relative accuracy
    // as a range of 10.
    QVERIFY(qAbs(scale.Step - step) < step * 1e-12);
    QVERIFY(qAbs(scale.Min - min) < step * 1e-9);
    QVERIFY(qAbs(scale.Max - max) < step * 1e-9);
    const std::vector<double> ticks = scale.Ticks();
    // Bounds the number of labels on an axis; the rows above give between five and eight ticks.
    QVERIFY(ticks.size() >= 2 && ticks.size() <= 9);
    QCOMPARE(ticks.front(), scale.Min);
    // The last tick is computed from the step, so it may miss Max by a rounding error and is
    // compared with a tolerance.
    QVERIFY(qAbs(ticks.back() - scale.Max) < step * 1e-9);
}
