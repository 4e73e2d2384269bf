#pragma once
/// What both programs' main windows show at start (the run's fields and buttons, the menu, the
/// picture's view and the status bar) and how the picture's view moves (zoom, pan, back to the
/// start), written once for a program's traits (see WindowCases.h).

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "WindowControls.h"
#include "platform/ScriptedUserDialogs.h"

namespace window_cases {

/// The moments of ZoomPanAndRestoreTheView at which a program looks at its picture.
enum class ViewMoment { Start, ZoomedIn, ZoomedOut, InAndOut, Panned, Restored };

/// The menu bar in order: "Top:" for a menu, "-" for a separator, "name text" for a command and
/// " (hidden)" after one not shown yet. Each menu's keyboard mnemonics ('&') are checked on the
/// way: every command has one, and no letter serves twice in the menu bar or within a menu.
inline QStringList MenuListing(QMainWindow& window) {
    QStringList menu;
    QStringList topLetters;
    for (QAction* top : window.menuBar()->actions()) {
        menu << top->text() + ":";
        topLetters << top->text().section('&', 1).left(1).toLower();
        QStringList letters;
        for (QAction* item : top->menu()->actions()) {
            if (item->isSeparator()) {
                menu << "-";
                continue;
            }
            menu << item->objectName() + " " + item->text() +
                        (item->isVisible() ? "" : " (hidden)");
            letters << item->text().section('&', 1).left(1).toLower();
        }
        if (letters.removeDuplicates() != 0) return {"duplicate mnemonic in " + top->text()};
        if (letters.contains("")) return {"no mnemonic in " + top->text()};
    }
    if (topLetters.removeDuplicates() != 0) return {"duplicate mnemonic in the menu bar"};
    return menu;
}

/// The menu lines of the results that leave the window, as MenuListing gives them.
inline QStringList ResultCommands() {
    return {"miSavePicture Сохранить &рисунок…", "miExportField &Экспорт поля скоростей…",
            "miSaveFlowLines Сохранить &линии тока…"};
}

/// The start-up state that both windows share, in the program's texts: the title, a resizable
/// window, the run's and the flow line's fields and buttons, the menu, the picture at its
/// starting view under a pointing hand, and the attached vortices in the status bar.
template <class Program>
void CheckStartUp(typename Program::Window& window) {
    QCOMPARE(window.windowTitle(), QString(Program::kTitle));
    QVERIFY(window.maximumWidth() > 4000 && window.maximumHeight() > 4000);
    QVERIFY(window.minimumWidth() >= Program::kLeastWidth);
    // The window can be made narrow enough for a screen 1024 pixels wide.
    QVERIFY2(window.minimumWidth() <= 1024, qPrintable(QString::number(window.minimumWidth())));

    const std::pair<const char*, QString> texts[] = {
        {"edMaxFreeVortex", QString::number(Program::kMaxFreeDefault)},
        {"edMaxTime", "1"},
        {"edDt", "0,005"},
        {"btnStart", "Начать"},
        {"btnContinue", "Продолжить"},
        {"btnStop", "Остановить"},
        {"lbTime", Program::kTimeAtStart},
        {"lbVortexCount", Program::kCountAtStart},
        {"edX", "0,1"},
        {"edY", "0,005"},
        {"edStep", "0,005"},
        {"edMaxLen", "1"},
        {Program::kBuildFlowLine, "Построить линию тока"},
        {"btnEraseFlowLines", Program::kEraseFlowLines},
    };
    for (const auto& [name, text] : texts)
        QVERIFY2(Text(window, name) == text, name);
    QCOMPARE(RunButtons(window), QString("S--"));
    QCOMPARE(MenuListing(window), Program::Menu());

    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    QCOMPARE(paintBox->cursor().shape(), Qt::PointingHandCursor);
    const QtCanvas& picture = window.Picture();
    QCOMPARE(QSize(picture.Width(), picture.Height()), paintBox->size());
    QCOMPARE(window.View().Scale, Program::kStartScale);
    QCOMPARE(window.View().OriginX, Program::kStartOriginX);
    QCOMPARE(window.View().OriginY, picture.Height() - Program::kStartOriginAboveBottom);
    QCOMPARE(Text(window, "StatusPanel"),
             QString("Количество присоединенных вихрей: %1").arg(window.Engine().FixedVortexCount));
}

/// Zoom in and out by every command that does it, then pan by dragging with any button: the view
/// moves as the program's zoom says and by exactly the mouse movement, and every command that
/// restores the view brings back the starting one.
template <class Program>
void ZoomPanAndRestoreTheView() {
    ScriptedUserDialogs dialogs;
    typename Program::Window window(dialogs);
    window.show();
    const QtCanvas& picture = window.Picture();
    const auto start = window.View();
    const QSize size(picture.Width(), picture.Height());
    const int ox = Program::kStartOriginX, oy = picture.Height() - Program::kStartOriginAboveBottom;
    const char* restore = Program::RestoreCommands()[0];
    Program::CheckPicture(window, ViewMoment::Start);

    auto sameView = [](const auto& a, const auto& b) {
        return a.Scale == b.Scale && a.OriginX == b.OriginX && a.OriginY == b.OriginY;
    };
    for (const char* command : Program::ZoomInCommands()) {
        Action(window, restore)->trigger();
        Action(window, command)->trigger();
        QVERIFY2(sameView(window.View(), Program::ZoomedIn(start, size)), command);
        Program::CheckPicture(window, ViewMoment::ZoomedIn);
    }
    for (const char* command : Program::ZoomOutCommands()) {
        Action(window, restore)->trigger();
        Action(window, command)->trigger();
        QVERIFY2(sameView(window.View(), Program::ZoomedOut(start, size)), command);
        Program::CheckPicture(window, ViewMoment::ZoomedOut);
    }
    // In and out again: the scale comes back up to rounding, the origin within a pixel.
    for (const char* command : Program::ZoomOutCommands()) {
        Action(window, restore)->trigger();
        Action(window, Program::ZoomInCommands()[0])->trigger();
        Action(window, command)->trigger();
        QVERIFY(std::fabs(window.View().Scale - Program::kStartScale) < 1e-12L);
        QVERIFY(std::abs(window.View().OriginX - ox) <= 1);
        QVERIFY(std::abs(window.View().OriginY - oy) <= 1);
        Program::CheckPicture(window, ViewMoment::InAndOut);
    }

    // Dragging with any button pans by exactly the mouse movement.
    Action(window, restore)->trigger();
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    SendMouse(paintBox, QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
    SendMouse(paintBox, QEvent::MouseMove, {130, 90}, Qt::NoButton, Qt::RightButton);
    SendMouse(paintBox, QEvent::MouseMove, {135, 80}, Qt::NoButton, Qt::RightButton);
    QCOMPARE(window.View().OriginX, ox + 35);
    QCOMPARE(window.View().OriginY, oy - 20);
    Program::CheckPicture(window, ViewMoment::Panned);
    SendMouse(paintBox, QEvent::MouseButtonRelease, {135, 80}, Qt::RightButton, Qt::NoButton);
    SendMouse(paintBox, QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.View().OriginX, ox + 35);
    SendMouse(paintBox, QEvent::MouseButtonPress, {10, 10}, Qt::MiddleButton, Qt::MiddleButton);
    SendMouse(paintBox, QEvent::MouseMove, {5, 12}, Qt::NoButton, Qt::MiddleButton);
    SendMouse(paintBox, QEvent::MouseButtonRelease, {5, 12}, Qt::MiddleButton, Qt::NoButton);
    QCOMPARE(window.View().OriginX, ox + 30);
    QCOMPARE(window.View().OriginY, oy - 18);

    // Back to the start from any view.
    for (const char* command : Program::RestoreCommands()) {
        Action(window, Program::ZoomInCommands()[0])->trigger();
        SendMouse(paintBox, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        SendMouse(paintBox, QEvent::MouseMove, {5, 12}, Qt::NoButton, Qt::LeftButton);
        SendMouse(paintBox, QEvent::MouseButtonRelease, {5, 12}, Qt::LeftButton, Qt::NoButton);
        Action(window, command)->trigger();
        QCOMPARE(window.View().Scale, Program::kStartScale);
        QCOMPARE(window.View().OriginX, ox);
        QCOMPARE(window.View().OriginY, oy);
        Program::CheckPicture(window, ViewMoment::Restored);
    }
}

/// After a short run in a shown window: a flow line shows at once as the drawing area shows the
/// picture, a full redraw draws it again, and erasing takes it from the engine and the picture.
template <class Program>
void CheckFlowLineDrawnRedrawnAndErased(typename Program::Window& window,
                                        const ScriptedUserDialogs& dialogs) {
    SetText(window, "edMaxTime", "0,02");
    Button(window, "btnStart")->click();
    const QtCanvas& picture = window.Picture();
    QCOMPARE(CountPixels(picture, kBlue), 0);

    Button(window, Program::kBuildFlowLine)->click();
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QCOMPARE(window.Engine().FlowLineCount, 1);
    QVERIFY(window.Engine().FlowLines[0].size() > 2);
    const int linePixels = CountPixels(picture, kBlue);
    QVERIFY(linePixels > 0);
    auto* paintBox = Child<QWidget>(window, "PaintBox1");
    QCOMPARE(paintBox->grab().toImage().convertToFormat(picture.Image().format()), picture.Image());
    Program::Redraw(window);
    QCOMPARE(CountPixels(picture, kBlue), linePixels);

    Button(window, "btnEraseFlowLines")->click();
    QCOMPARE(window.Engine().FlowLineCount, 0);
    QCOMPARE(CountPixels(picture, kBlue), 0);
}

}  // namespace window_cases
