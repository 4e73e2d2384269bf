// The room configuration dialog: checks, confirmation, inflow speed label and preview.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AreaParamsCases.h"
#include "RoomflowAppTest.h"
#include "RoomflowAppTestSupport.h"
#include "platform/ScriptedUserDialogs.h"
#include "roomflow/app/AreaParamsDialog.h"

namespace {

using area_params_cases::SetBreakChecked;
using area_params_cases::TypeEntries;

CanvasColor PreviewPixel(const AreaParamsDialog& dialog, int x, int y) {
    return dialog.PreviewCanvas().PixelAt(x, y);
}

/// The room's configuration dialog for the shared dialog cases.
struct RoomDialog {
    using Dialog = AreaParamsDialog;
    /// The dialog starts with the engine's initial values.
    static void Prepare(Dialog&) {}
    static void MakeValidChange(Dialog& dialog) {
        TypeEntries(dialog, {"edRoomWidth=6", "edLedgeDistanse=2"});
    }
    static void CheckValidChange(Dialog& dialog) {
        const RoomParameters p = dialog.Parameters();
        QCOMPARE(p.RoomWidth, 6.0);
        QCOMPARE(p.LedgeDistance, 2.0);
        QCOMPARE(p.RoomHeight, 3.0);
    }
    static QStringList BadEntries() { return {"edRoomWidth=abc", "edInflowWidth=9"}; }
    static constexpr const char* kPreviewWidget = "Image1";
    /// 80 px/m, the room's origin at pixel (10, 258).
    static constexpr double kPreviewScale = 80;
    /// The ceiling (3 m) at row 18; after a zoom out at row 258 - round(3 * 72,727) = 40.
    static constexpr int kTopRow = 18;
    static constexpr int kTopRowZoomedOut = 40;
    static void CheckZoomedIn(const Dialog& dialog) {
        // At 88 px/m the ceiling (row -6) and the right wall (column 450) are off the picture;
        // the left wall above the inflow reaches the top.
        QCOMPARE(PreviewPixel(dialog, 200, 18), kWhite);
        QCOMPARE(PreviewPixel(dialog, 10, 10), kBlack);
        QCOMPARE(PreviewPixel(dialog, 430, 150), kWhite);
        QCOMPARE(PreviewPixel(dialog, 60, 258), kBlack);
    }
};

}  // namespace

void RoomflowAppTest::areaParamsChecks_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");  // empty: the checks pass and the question is asked
    const QString invalid = "Параметры заданы некорректно";
    const QString notNumber = "Ошибка при вводе параметров";
    QTest::newRow("initial room") << QStringList{} << QString();
    QTest::newRow("inflow above the ceiling")
        << QStringList{"edRoomHeight=3", "edInflowHeight=0,7", "edInflowWidth=2,5"} << invalid;
    QTest::newRow("ledge reaching the right wall")
        << QStringList{"edRoomWidth=5", "edLedgeDistanse=4,2", "edLedgeWidth=0,8"} << invalid;
    QTest::newRow("exhaust reaching the ceiling")
        << QStringList{"edExhaustHeight=2,75", "edExhaustWidth=0,25"} << invalid;
    QTest::newRow("ledge as high as the room") << QStringList{"edLedgeHeight=3"} << invalid;
    QTest::newRow("zero spacing") << QStringList{"edH=0"} << invalid;
    QTest::newRow("letters in a dimension") << QStringList{"edRoomWidth=abc"} << notNumber;
    QTest::newRow("empty speed") << QStringList{"edSpeed="} << notNumber;
    // The text check comes first, whatever the other values.
    QTest::newRow("letters and an invalid room")
        << QStringList{"edInflowWidth=2,5", "edExhaustWidth=x"} << notNumber;
}

void RoomflowAppTest::areaParamsChecks() {
    area_params_cases::ChecksBehindOk<RoomDialog>();
}

void RoomflowAppTest::areaParamsConfirmsBeforeAccepting() {
    area_params_cases::ConfirmsBeforeAccepting<RoomDialog>();
}

void RoomflowAppTest::areaParamsCancelRunsNoCheck() {
    area_params_cases::CancelRunsNoCheck<RoomDialog>();
}

void RoomflowAppTest::areaParamsInflowSpeedFollowsValidInput() {
    ScriptedUserDialogs dialogs;
    AreaParamsDialog dialog(dialogs);
    auto* label = Child<QLabel>(dialog, "lbInflowSpeed");
    QCOMPARE(label->text(), QString("0,00150"));
    struct Step {
        const char* entry;
        const char* label;
    };
    const Step steps[] = {
        {"edSpeed=0,03", "0,00300"},
        {"edInflowWidth=1", "0,00600"},
        {"edExhaustWidth=0,1", "0,00300"},
        // Invalid input leaves the label as it was, whichever field changes next.
        {"edInflowWidth=abc", "0,00300"},
        {"edSpeed=0,06", "0,00300"},
        {"edInflowWidth=1,5", "0,00400"},
        {"edInflowWidth=2,5", "0,00400"},  // inflow top above the ceiling
        {"edRoomHeight=4", "0,00400"},     // valid again, but the room height leaves it alone
        {"edSpeed=0,05", "0,00200"},
    };
    for (const Step& step : steps) {
        TypeEntries(dialog, {step.entry});
        QVERIFY2(label->text() == step.label, step.entry);
    }
}

void RoomflowAppTest::areaParamsPreviewShowsRoomAndMarkers() {
    ScriptedUserDialogs dialogs;
    AreaParamsDialog dialog(dialogs);
    for (int k = 0; k < kBreakPointCount; ++k)
        SetBreakChecked(dialog, k, k == 0 || k == 4);
    dialog.show();
    QCOMPARE(dialog.PreviewCanvas().Width(), 436);
    QCOMPARE(dialog.PreviewCanvas().Height(), 268);
    // Scale 80 px/m, room origin at pixel (10, 258).
    QCOMPARE(PreviewPixel(dialog, 0, 0), kBlack);      // frame
    QCOMPARE(PreviewPixel(dialog, 435, 267), kBlack);  // frame
    QCOMPARE(PreviewPixel(dialog, 200, 200), kWhite);  // inside the room
    QCOMPARE(PreviewPixel(dialog, 60, 258), kBlack);   // floor left of the ledge
    QCOMPARE(PreviewPixel(dialog, 122, 220), kBlack);  // ledge's left side
    QCOMPARE(PreviewPixel(dialog, 130, 198), kBlack);  // ledge top at 0,75 m
    QCOMPARE(PreviewPixel(dialog, 200, 18), kBlack);   // ceiling at 3 m
    // The exhaust (right wall, 2 .. 2,2 m) and the inflow (left wall, 0,7 .. 2,7 m) are dotted.
    QCOMPARE(PreviewPixel(dialog, 410, 98), kNavy);
    QCOMPARE(PreviewPixel(dialog, 410, 97), kWhite);
    QCOMPARE(PreviewPixel(dialog, 410, 96), kNavy);
    QCOMPARE(PreviewPixel(dialog, 410, 99), kBlack);
    QCOMPARE(PreviewPixel(dialog, 10, 42), kNavy);
    QCOMPARE(PreviewPixel(dialog, 10, 43), kWhite);
    QCOMPARE(PreviewPixel(dialog, 10, 203), kBlack);
    // Checked: "На потолке" at x = 0,8*5 - 0,2*2,2 = 3,56 m and "На полу слева" at 1,12 m.
    QCOMPARE(PreviewPixel(dialog, 293, 18), kRed);
    QCOMPARE(PreviewPixel(dialog, 297, 18), kRed);
    QCOMPARE(PreviewPixel(dialog, 295, 16), kRed);
    QCOMPARE(PreviewPixel(dialog, 98, 258), kRed);
    // Unchecked: "Возле притока внизу" at (0; 0,7) shows no marker.
    QCOMPARE(PreviewPixel(dialog, 8, 202), kWhite);

    SetBreakChecked(dialog, 4, false);
    SetBreakChecked(dialog, 6, true);
    QCOMPARE(PreviewPixel(dialog, 98, 258), kBlack);
    QCOMPARE(PreviewPixel(dialog, 8, 202), kRed);
    QCOMPARE(PreviewPixel(dialog, 12, 202), kRed);
    QCOMPARE(PreviewPixel(dialog, 12, 204), kWhite);  // the box's corner is outside the ring
}

void RoomflowAppTest::areaParamsPreviewZoomByClicks() {
    ScriptedUserDialogs dialogs;
    AreaParamsDialog dialog(dialogs);
    dialog.show();
    area_params_cases::CheckPreviewZoomByClicks<RoomDialog>(dialog);
}

void RoomflowAppTest::areaParamsPreviewKeepsLastValidPicture() {
    ScriptedUserDialogs dialogs;
    AreaParamsDialog dialog(dialogs);
    dialog.show();
    const QImage initial = dialog.PreviewCanvas().Image();
    TypeEntries(dialog, {"edRoomWidth=abc"});
    QCOMPARE(dialog.PreviewCanvas().Image(), initial);
    TypeEntries(dialog, {"edRoomWidth=5", "edRoomHeight=2"});  // inflow top at 2,7 m
    QCOMPARE(dialog.PreviewCanvas().Image(), initial);
    // Even a change of the marks redraws the last valid room, not the invalid one.
    SetBreakChecked(dialog, 5, false);
    QCOMPARE(PreviewPixel(dialog, 200, 18), kBlack);

    TypeEntries(dialog, {"edRoomHeight=3", "edRoomWidth=4"});
    QCOMPARE(PreviewPixel(dialog, 330, 150), kBlack);  // right wall at 4 m
    QCOMPARE(PreviewPixel(dialog, 410, 150), kWhite);
}
