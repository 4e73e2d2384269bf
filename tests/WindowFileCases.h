#pragma once
/// The vortex files as both programs' main windows save and load them: the file dialogs'
/// requests, the saved bytes, a loaded structure that goes on as the saved one, and loads that
/// are refused or cancelled. Each case takes a program's traits (see WindowCases.h).

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "TestSupport.h"
#include "WindowControls.h"
#include "platform/ScriptedUserDialogs.h"

namespace window_cases {

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Both engines hold the same vortices, bit for bit, and the same time.
template <class Engine>
bool SameVortices(const Engine& a, const Engine& b) {
    if (a.FreeVortexCount != b.FreeVortexCount || a.FixedVortexCount != b.FixedVortexCount ||
        !SameBits(a.CurTime, b.CurTime))
        return false;
    for (int i = 0; i < a.FixedVortexCount + a.FreeVortexCount; ++i)
        if (!SameBits(a.Vortexes[i].P.X, b.Vortexes[i].P.X) ||
            !SameBits(a.Vortexes[i].P.Y, b.Vortexes[i].P.Y) ||
            !SameBits(a.Vortexes[i].Gamma, b.Vortexes[i].Gamma))
            return false;
    return true;
}

/// Writes the vortex file of a fresh engine's area, and cuts its last 40 bytes off: a damaged
/// file that a load refuses.
template <class Program>
void WriteDamagedVortexFile(const QString& path) {
    typename Program::Engine saved;
    saved.BuildArea();
    saved.SaveVortexFile(path.toStdString());
    QFile file(path);
    QVERIFY(file.resize(file.size() - 40));
}

/// A short run saved through the file dialog and loaded into another window: the dialogs ask as
/// the program says, the file holds exactly what the engine writes, the loaded window shows the
/// saved run and proposes the next, saving it again writes the same bytes, and continuing it goes
/// on as the saved one does.
template <class Program>
void SaveAndLoadThroughTheWindow() {
    using Kind = ScriptedUserDialogs::Kind;
    QTemporaryDir dir;
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    Program::CheckRunEnded(window, "0,02");
    dialogs.QueueFileName(dir.filePath("run"));
    Action(window, "miSave")->trigger();
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(dialogs.FileRequests().size(), 1);
    const FileDialogRequest& save = dialogs.FileRequests()[0];
    QCOMPARE(save.Title, QString("Сохранить данные"));
    QCOMPARE(save.Filters, Program::SaveFilters());
    QCOMPARE(save.SelectedFilter, Program::kSaveSelectedFilter);
    QCOMPARE(save.DefaultExtension, QString("evt"));
    QCOMPARE(save.FileTypes.value("evt"), QString("Файл с вихрями"));
    QCOMPARE(save.StartFolder, QString(Program::kStartFolder));
    const QString saved = dir.filePath("run.evt");
    const std::vector<uint8_t> bytes = window.Engine().VortexFileBytes();
    QCOMPARE(ReadAll(saved), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
    QCOMPARE(QFileInfo(saved).size(), Program::VortexFileSize(window.Engine()));

    ScriptedUserDialogs otherDialogs;
    typename Program::Window other(otherDialogs);
    otherDialogs.QueueFileName(saved);
    Action(other, "miLoad")->trigger();
    QVERIFY(otherDialogs.Texts(Kind::Error).isEmpty());
    const FileDialogRequest& open = otherDialogs.FileRequests()[0];
    QCOMPARE(open.Title, QString("Загрузить данные"));
    QCOMPARE(open.Filters, QStringList{"Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt"});
    QCOMPARE(open.FileTypes.value("vrt"), QString("Файл с вихрями"));
    QCOMPARE(open.DefaultExtension, QString("evt"));
    QCOMPARE(open.StartFolder, QString(Program::kStartFolder));
    QVERIFY(Program::SameState(other.Engine(), window.Engine()));
    Program::CheckRunEnded(other, "0,02");
    QCOMPARE(Text(other, "lbTime"), ElapsedLabel(window.Engine().CurTime));
    QCOMPARE(Text(other, "lbVortexCount"),
             QString("Свободных вихрей: %1").arg(window.Engine().FreeVortexCount));
    const auto proposal = Program::ProposalAfterShortRun();
    QCOMPARE(Text(other, "edMaxTime"), proposal[0]);
    QCOMPARE(Text(other, "edMaxFreeVortex"), proposal[1]);
    QCOMPARE(Text(other, "edDt"), proposal[2]);
    QCOMPARE(RunButtons(other), QString("SC-"));
    QVERIFY(CountPixels(other.Picture(), kRed) > 0);

    // Saved again without a run: the same bytes.
    otherDialogs.QueueFileName(dir.filePath("again.evt"));
    Action(other, "miSave")->trigger();
    QCOMPARE(ReadAll(dir.filePath("again.evt")), ReadAll(saved));

    // Continuing the loaded structure goes on from the saved time with the saved vortices.
    for (typename Program::Window* w : {&window, &other}) {
        SetText(*w, "edMaxTime", "0,03");
        SetText(*w, "edMaxFreeVortex", QString::number(Program::kMaxFreeDefault));
        Button(*w, "btnContinue")->click();
    }
    QVERIFY(Program::SameState(other.Engine(), window.Engine()));
    QVERIFY(otherDialogs.Texts(Kind::Error).isEmpty());
    Program::CheckRunEnded(other, "0,03");
}

/// A damaged file is refused with the engine's message naming it, and a cancelled dialog loads
/// nothing: the run's state, labels and fields stay, and so does the program's own state beside
/// the run. A refused load leaves Continue as it was; a cancelled one makes it available all the
/// same.
template <class Program>
void RefusedOrCancelledLoadChangesNothing() {
    using Kind = ScriptedUserDialogs::Kind;
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.evt");
    WriteDamagedVortexFile<Program>(damaged);
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    SetText(window, "edMaxTime", "0,01");
    Button(window, "btnStart")->click();
    const auto& engine = window.Engine();
    const auto before = engine.Vortexes;
    const int N = engine.FixedVortexCount;
    const int freeCount = engine.FreeVortexCount;
    const auto time = engine.CurTime;
    const QString timeLabel = Text(window, "lbTime");
    Program::AddOwnState(window);
    auto nothingChanged = [&] {
        QCOMPARE(engine.FreeVortexCount, freeCount);
        QVERIFY(SameBits(engine.CurTime, time));
        for (int i = N; i < N + freeCount; ++i)
            QVERIFY(SameBits(engine.Vortexes[i].P.X, before[i].P.X));
        Program::CheckRunEnded(window, "0,01");
        QCOMPARE(Text(window, "lbTime"), timeLabel);
        QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: %1").arg(freeCount));
        QCOMPARE(Text(window, "edMaxTime"), QString("0,01"));
        Program::CheckOwnStateKept(window);
    };

    Button(window, "btnContinue")->setEnabled(false);
    dialogs.QueueFileName(damaged);
    Action(window, "miLoad")->trigger();
    const QStringList errors = dialogs.Texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(damaged), qPrintable(errors[0]));
    nothingChanged();
    QCOMPARE(RunButtons(window), QString("S--"));

    Action(window, "miLoad")->trigger();
    QCOMPARE(dialogs.Texts(Kind::Error).size(), 1);
    nothingChanged();
    QCOMPARE(RunButtons(window), QString("SC-"));
}

/// The columns of LoadProposesTheNextRun's data; a program's traits add the rows.
inline void AddLoadProposalColumns() {
    QTest::addColumn<double>("curTime");
    QTest::addColumn<double>("dt");
    QTest::addColumn<QString>("maxTime");
    QTest::addColumn<QString>("maxFree");
    QTest::addColumn<QString>("dtText");
    QTest::addColumn<QString>("timeLabel");
    QTest::addColumn<int>("freeCount");
}

/// A loaded file fills the run's fields with the next run the program proposes: the end time
/// after the time reached, a maximum of free vortices from the steps to it (never below the
/// vortices loaded) and the file's step; the labels show the loaded state.
template <class Program>
void LoadProposesTheNextRun() {
    using Kind = ScriptedUserDialogs::Kind;
    QFETCH(double, curTime);
    QFETCH(double, dt);
    QFETCH(QString, maxTime);
    QFETCH(QString, maxFree);
    QFETCH(QString, dtText);
    QFETCH(QString, timeLabel);
    QFETCH(int, freeCount);
    QTemporaryDir dir;
    const QString path = dir.filePath("state.evt");
    {
        typename Program::Engine saved;
        saved.BuildArea();
        saved.CurTime = curTime;
        saved.Dt = dt;
        saved.MaxFreeVortex = std::max(freeCount, 100);
        saved.Vortexes.resize(saved.FixedVortexCount + saved.MaxFreeVortex);
        for (int k = 0; k < freeCount; ++k)
            saved.Vortexes[saved.FixedVortexCount + k] = {Program::SavedVortexAt(k), 0.001};
        saved.FreeVortexCount = freeCount;
        saved.SaveVortexFile(path.toStdString());
    }
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    dialogs.QueueFileName(path);
    Action(window, "miLoad")->trigger();
    QVERIFY(dialogs.Texts(Kind::Error).isEmpty());
    QCOMPARE(Text(window, "edMaxTime"), maxTime);
    QCOMPARE(Text(window, "edMaxFreeVortex"), maxFree);
    QCOMPARE(Text(window, "edDt"), dtText);
    QCOMPARE(Text(window, "lbTime"), timeLabel);
    QCOMPARE(Text(window, "lbVortexCount"), QString("Свободных вихрей: %1").arg(freeCount));
    QCOMPARE(window.Engine().FreeVortexCount, freeCount);
    QCOMPARE(Program::ProposedMaximum(window.Engine()), maxFree.toInt());
}

}  // namespace window_cases
