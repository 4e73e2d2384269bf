// The shelter's configuration dialog: checks and their messages, derived lengths, the
// confirmation, filling from and storing into the engine, and the preview.

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AreaParamsCases.h"
#include "RoomflowAppTestSupport.h"
#include "ShelterDialogsTest.h"
#include "platform/ScriptedUserDialogs.h"
#include "shelterflow/app/ShelterAreaParamsDialog.h"

namespace {

using area_params_cases::SetBreakChecked;
using area_params_cases::TypeEntries;

const QString kGeometry = "Параметры заданы некорректно:\n";
const QString kBalance =
    "Суммарный расход воздуха в приточных и отсасывающих отверстиях\nдолжен быть равен нулю\n"
    // The first letter of the flow-rate word is the Latin c, as the program writes it.
    "(сейчас cуммарный расход воздуха равен ";

QString FieldText(const ShelterAreaParamsDialog& dialog, const char* name) {
    return Child<SpinField>(dialog, name)->Editor()->text();
}

void SetCylinder(const ShelterAreaParamsDialog& dialog, bool on) {
    Child<QCheckBox>(dialog, "cbAreaWithCylinder")->setChecked(on);
}

CanvasColor Pixel(const ShelterAreaParamsDialog& dialog, int x, int y) {
    return dialog.PreviewCanvas().PixelAt(x, y);
}

/// Pixels of the colour in the box [x0, x1] x [y0, y1].
int CountColor(const ShelterAreaParamsDialog& dialog, int x0, int y0, int x1, int y1,
               CanvasColor color) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += Pixel(dialog, x, y) == color;
    return count;
}

/// A shelter unlike the default one in every value the dialog shows.
void MakeUnusual(ShelterEngine& engine) {
    ShelterParameters p = ShelterParameters::From(engine);
    p.H = 0.03L;
    p.HPrevious = 0.004L;
    p.RoomHeight = 0.8L;
    p.RoomWidth = 1.2L;
    p.Length = {0.25L, 0.6L, 0.35L, 0.8L, 0.5L, 0.3L, 0.4L, 0.8L};
    p.Speed = {2, 0, -1.5L, 0, -0.1L, 0, 0.25L, -0.3L};
    p.AreaWithCylinder = true;
    p.CylinderX = 0.6L;
    p.CylinderY = 0.4L;
    p.CylinderR = 0.15L;
    p.CylinderSpeed = -0.2L;
    p.CylExhaustWidth = 0.12L;
    p.CylExhaustSpeed = 0.5L;
    p.Breaks = {};
    for (int k : {0, 7, 9, 15})
        p.Breaks[k] = true;
    p.ApplyTo(engine);
}

/// The shelter's configuration dialog for the shared dialog cases.
struct ShelterDialog {
    using Dialog = ShelterAreaParamsDialog;
    /// The configuration command fills the dialog from the engine before showing it.
    static void Prepare(Dialog& dialog) { dialog.LoadFrom(ShelterEngine{}); }
    /// Balanced with the cylinder on: AB 0,2 m at 0,5 m/s out, CD (now 0,1 m) at 1 m/s in; one
    /// more separation choice.
    static void MakeValidChange(Dialog& dialog) {
        TypeEntries(dialog,
                    {"cbAreaWithCylinder=on", "edABWidth=0,20000", "edABSpeed=0,50000",
                     "edCylinderX=0,65000", "edCylExhaustSpeed=0,00000", "edRoomHeight=0,80000"});
        SetBreakChecked(dialog, 12, true);
    }
    static void CheckValidChange(Dialog& dialog) {
        QVERIFY(Child<QCheckBox>(dialog, "cbAreaWithCylinder")->isChecked());
        QVERIFY(dialog.Parameters().Breaks[12]);
    }
    static QStringList BadEntries() { return {"edRoomWidth=abc", "edABWidth=0"}; }
    static constexpr const char* kPreviewWidget = "AreaImage";
    static constexpr double kPreviewScale = 351;
    /// The roof (0,7 m) at row 282 - round(0,7 * 351) = 36; after a zoom out at row
    /// 282 - round(0,7 * 319,09) = 59.
    static constexpr int kTopRow = 36;
    static constexpr int kTopRowZoomedOut = 59;
    static void CheckZoomedIn(const Dialog& dialog) {
        // At 386,1 px/m the roof is at row 282 - 270 = 12.
        QCOMPARE(Pixel(dialog, 200, 12), kBlack);
        QCOMPARE(Pixel(dialog, 200, 36), kWhite);
    }
};

}  // namespace

void ShelterDialogsTest::areaParamsChecks_data() {
    // The cylinder is switched on or off first, as the rest of the entries may need it.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");  // empty: the checks pass and the question is asked
    const QString topSum = kGeometry +
                           "Сумма длин отрезков AB, BC, CD должна быть равна ширине "
                           "укрытия";
    const QString bottomSum = kGeometry +
                              "Сумма длин отрезков EF, FG, GH должна быть равна "
                              "ширине укрытия";
    const QString lengths = kGeometry + "Размеры граничных отрезков должен быть положительными";
    const QString opening = kGeometry +
                            "Ширина всасывающего отверстия должна быть положительной "
                            "и не больше диаметра цилиндра";
    const QString notNumbers = "Ошибка при вводе параметров";

    QTest::newRow("default shelter") << QStringList{"cbAreaWithCylinder=off"} << QString();
    QTest::newRow("top sum 9e-5 over the width")
        << QStringList{"cbAreaWithCylinder=off", "edCDWidth=0,15009"} << QString();
    QTest::newRow("top sum 2e-4 over the width")
        << QStringList{"cbAreaWithCylinder=off", "edCDWidth=0,1502"} << topSum;
    QTest::newRow("bottom sum 9e-5 over the width")
        << QStringList{"cbAreaWithCylinder=off", "edEFWidth=0,30009"} << QString();
    QTest::newRow("bottom sum 2e-4 over the width")
        << QStringList{"cbAreaWithCylinder=off", "edEFWidth=0,3002"} << bottomSum;
    QTest::newRow("BC 0,9 leaves no room for CD")
        << QStringList{"cbAreaWithCylinder=off", "edBCWidth=0,9"} << topSum;
    QTest::newRow("AB speed 2 unbalances the flow")
        << QStringList{"cbAreaWithCylinder=off", "edABSpeed=2"} << kBalance + "0,150 м2/с)";
    QTest::newRow("zero length AB")
        << QStringList{"cbAreaWithCylinder=off", "edABWidth=0"} << lengths;
    QTest::newRow("zero length GH")
        << QStringList{"cbAreaWithCylinder=off", "edGHWidth=0"} << lengths;
    QTest::newRow("cylinder touching the left wall")
        << QStringList{"cbAreaWithCylinder=on", "edCylinderX=0,1"}
        << kGeometry + "Цилиндр должен быть внутри укрытия";
    QTest::newRow("cylinder above the roof")
        << QStringList{"cbAreaWithCylinder=on", "edCylinderY=0,65"}
        << kGeometry + "Цилиндр должен быть внутри укрытия";
    QTest::newRow("cylinder switched off is not placed nor balanced")
        << QStringList{"cbAreaWithCylinder=off", "edCylinderX=0,1", "edCylExhaustWidth=5",
                       "edCylExhaustSpeed=3"}
        << QString();
    QTest::newRow("cylinder's opening enters the balance")
        << QStringList{"cbAreaWithCylinder=on"} << kBalance + "0,100 м2/с)";
    QTest::newRow("cylinder's opening balanced by GH")
        << QStringList{"cbAreaWithCylinder=on", "edGHSpeed=0,16667"} << QString();
    QTest::newRow("opening wider than the diameter")
        << QStringList{"cbAreaWithCylinder=on", "edCylExhaustWidth=0,25", "edCylExhaustSpeed=0"}
        << opening;
    QTest::newRow("opening of zero width")
        << QStringList{"cbAreaWithCylinder=on", "edCylExhaustWidth=0", "edCylExhaustSpeed=0"}
        << opening;
    QTest::newRow("opening as wide as the diameter")
        << QStringList{"cbAreaWithCylinder=on", "edCylExhaustWidth=0,2", "edCylExhaustSpeed=0"}
        << QString();
    QTest::newRow("letters in the cylinder's speed")
        << QStringList{"cbAreaWithCylinder=off", "edCylinderSpeed=abc"} << notNumbers;
    QTest::newRow("letters come before an unbalanced flow")
        << QStringList{"cbAreaWithCylinder=off", "edRoomWidth=x", "edABSpeed=5"} << notNumbers;
    // 3,4 m of walls at 0,0001 m: 34000 attached vortices and the total circulation.
    QTest::newRow("more vortices than the system can hold")
        << QStringList{"cbAreaWithCylinder=off", "edH=0,0001"}
        << kGeometry +
               "Слишком много неизвестных в системе уравнений: 34001 (не более 4000); "
               "увеличьте расстояние между вихрями";
}

void ShelterDialogsTest::areaParamsChecks() {
    area_params_cases::ChecksBehindOk<ShelterDialog>();
}

void ShelterDialogsTest::areaParamsDerivedLengths() {
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    dialog.LoadFrom(ShelterEngine{});
    struct Step {
        const char* entry;
        const char *cd, *ef, *de, *ha;
    };
    const Step steps[] = {
        {"edBCWidth=0,6", "0,25000", "0,30000", "0,70000", "0,70000"},
        {"edBCWidth=0,7", "0,15000", "0,30000", "0,70000", "0,70000"},
        // AB + BC beyond the width: CD keeps its value and the sum check reports it.
        {"edBCWidth=0,9", "0,15000", "0,30000", "0,70000", "0,70000"},
        {"edBCWidth=0,7", "0,15000", "0,30000", "0,70000", "0,70000"},
        {"edRoomHeight=0,5", "0,15000", "0,30000", "0,50000", "0,50000"},
        {"edRoomWidth=1,2", "0,35000", "0,50000", "0,50000", "0,50000"},
        {"edGHWidth=0,2", "0,35000", "0,60000", "0,50000", "0,50000"},
        {"edFGWidth=1,1", "0,35000", "0,60000", "0,50000", "0,50000"},
        {"edABSpeed=3", "0,35000", "0,60000", "0,50000", "0,50000"},
    };
    for (const Step& step : steps) {
        TypeEntries(dialog, {step.entry});
        QVERIFY2(FieldText(dialog, "edCDWidth") == step.cd, step.entry);
        QVERIFY2(FieldText(dialog, "edEFWidth") == step.ef, step.entry);
        QVERIFY2(FieldText(dialog, "edDEWidth") == step.de, step.entry);
        QVERIFY2(FieldText(dialog, "edHAWidth") == step.ha, step.entry);
    }
    // The derived lengths are not typed.
    for (const char* name : {"edCDWidth", "edDEWidth", "edEFWidth", "edHAWidth"})
        QVERIFY2(!Child<SpinField>(dialog, name)->isEnabled(), name);
    QVERIFY(Child<SpinField>(dialog, "edABWidth")->isEnabled());
}

void ShelterDialogsTest::areaParamsConfirmsBeforeAccepting() {
    area_params_cases::ConfirmsBeforeAccepting<ShelterDialog>();
}

void ShelterDialogsTest::areaParamsCancelRunsNoCheck() {
    area_params_cases::CancelRunsNoCheck<ShelterDialog>();
}

void ShelterDialogsTest::areaParamsLoadFollowsCommandOrder() {
    // Both sums off by 5e-5, within the tolerance. CD is filled after AB and BC, so it shows the
    // engine's length; EF is filled before FG, whose reaction (FG changes from 0,4 to 0,35)
    // recomputes it.
    ShelterEngine engine;
    ShelterParameters p = ShelterParameters::From(engine);
    p.Length = {0.2L, 0.6L, 0.20005L, 0.7L, 0.35005L, 0.35L, 0.3L, 0.7L};
    p.ApplyTo(engine);
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    dialog.LoadFrom(engine);
    QCOMPARE(FieldText(dialog, "edCDWidth"), QString("0,20005"));
    QCOMPARE(FieldText(dialog, "edEFWidth"), QString("0,35000"));
    QCOMPARE(FieldText(dialog, "edABWidth"), QString("0,20000"));
    QCOMPARE(FieldText(dialog, "edGHWidth"), QString("0,30000"));
}

void ShelterDialogsTest::areaParamsLoadStoreRoundTrip() {
    ShelterEngine source;
    MakeUnusual(source);
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    dialog.LoadFrom(source);
    QCOMPARE(FieldText(dialog, "edH"), QString("0,03000"));
    QCOMPARE(FieldText(dialog, "edHPrevious"), QString("0,00400"));
    QCOMPARE(FieldText(dialog, "edBCWidth"), QString("0,60000"));
    QCOMPARE(FieldText(dialog, "edHASpeed"), QString("-0,30000"));
    QCOMPARE(FieldText(dialog, "edCylExhaustWidth"), QString("0,12000"));
    QVERIFY(Child<QCheckBox>(dialog, "cbAreaWithCylinder")->isChecked());

    ShelterEngine target;
    dialog.StoreInto(target);
    // Values of up to five decimals come back exactly, in the extended format.
    QVERIFY(target.H == source.H);
    QVERIFY(target.HPrevious == source.HPrevious);
    QVERIFY(target.RoomWidth == source.RoomWidth);
    QVERIFY(target.RoomHeight == source.RoomHeight);
    for (int s = 0; s < kShelterWallRibCount; ++s) {
        const shelter::TRib &a = target.WallRibs[s], &b = source.WallRibs[s];
        QVERIFY2(a.P1.X == b.P1.X && a.P1.Y == b.P1.Y && a.P2.X == b.P2.X && a.P2.Y == b.P2.Y,
                 qPrintable(QString::number(s)));
        QVERIFY2(a.Speed == b.Speed, qPrintable(QString::number(s)));
    }
    QVERIFY(target.AreaWithCylinder);
    QVERIFY(target.CylinderX == source.CylinderX);
    QVERIFY(target.CylinderY == source.CylinderY);
    QVERIFY(target.CylinderR == source.CylinderR);
    QVERIFY(target.CylinderSpeed == source.CylinderSpeed);
    QVERIFY(target.CylExhaustWidth == source.CylExhaustWidth);
    QVERIFY(target.CylExhaustSpeed == source.CylExhaustSpeed);
    for (int k = 0; k < kShelterBreakPointCount; ++k)
        QCOMPARE(target.BreakPoints[k].Enabled, source.BreakPoints[k].Enabled);
}

void ShelterDialogsTest::areaParamsStoreKeepsCylinderWhenOff() {
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    ShelterEngine source;
    MakeUnusual(source);
    dialog.LoadFrom(source);
    SetCylinder(dialog, false);
    TypeEntries(dialog, {"edCylinderX=0,3", "edCylinderR=0,05"});
    ShelterEngine target;
    target.AreaWithCylinder = true;
    dialog.StoreInto(target);
    QVERIFY(!target.AreaWithCylinder);
    const ShelterEngine fresh;
    QVERIFY(target.CylinderX == fresh.CylinderX);
    QVERIFY(target.CylinderR == fresh.CylinderR);
    QVERIFY(target.CylExhaustWidth == fresh.CylExhaustWidth);
    // The rest is stored.
    QVERIFY(target.RoomWidth == 1.2L);
}

// The default shelter shows at 351 px/m ((396 - 45) / 1 m) with H at pixel (18, 282): A (18, 36),
// B (71, 36), C (316, 36), D (369, 36), E (369, 282), F (264, 282), G (123, 282).
void ShelterDialogsTest::areaParamsPreviewPicture() {
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    dialog.LoadFrom(ShelterEngine{});  // C, D, E and F chosen
    dialog.show();
    QCOMPARE(dialog.PreviewCanvas().Width(), 396);
    QCOMPARE(dialog.PreviewCanvas().Height(), 302);
    QCOMPARE(dialog.PreviewScale(), 351.0);
    QCOMPARE(Pixel(dialog, 0, 0), kBlack);      // frame
    QCOMPARE(Pixel(dialog, 395, 301), kBlack);  // frame
    QCOMPARE(Pixel(dialog, 200, 150), kWhite);
    // Walls solid black: BC, DE, FG, HA.
    QCOMPARE(Pixel(dialog, 200, 36), kBlack);
    QCOMPARE(Pixel(dialog, 369, 150), kBlack);
    QCOMPARE(Pixel(dialog, 200, 282), kBlack);
    QCOMPARE(Pixel(dialog, 18, 150), kBlack);
    // Openings dotted navy: CD on top, GH at the bottom.
    QVERIFY(CountColor(dialog, 320, 36, 365, 36, kNavy) > 15);
    QCOMPARE(CountColor(dialog, 320, 36, 365, 36, kBlack), 0);
    QVERIFY(CountColor(dialog, 25, 282, 118, 282, kNavy) > 30);
    QCOMPARE(CountColor(dialog, 25, 282, 118, 282, kBlack), 0);
    // Ticks 2 pixels above and below B and G (the letter's box, drawn later, covers G's lower
    // half).
    for (int y : {34, 35, 37, 38})
        QCOMPARE(Pixel(dialog, 71, y), kBlack);
    for (int y : {280, 281})
        QCOMPARE(Pixel(dialog, 123, y), kBlack);
    QCOMPARE(Pixel(dialog, 71, 33), kWhite);

    // Arrows 2 pixels outside the middles; the head is at the far end for suction (AB at x 44,
    // GH at x 71) and at the near end for inflow (CD at x 343, EF at x 316).
    QCOMPARE(Pixel(dialog, 44, 30), kGreen);  // AB's shaft
    QCOMPARE(Pixel(dialog, 42, 25), kGreen);  // AB's head, up
    QCOMPARE(Pixel(dialog, 42, 31), kWhite);
    QCOMPARE(Pixel(dialog, 341, 30), kGreen);  // CD's head, down towards the shelter
    QCOMPARE(Pixel(dialog, 341, 25), kWhite);
    QCOMPARE(Pixel(dialog, 73, 293), kGreen);  // GH's head, down
    QCOMPARE(Pixel(dialog, 73, 287), kWhite);
    QCOMPARE(Pixel(dialog, 318, 288), kGreen);  // EF's head, up towards the shelter
    QCOMPARE(Pixel(dialog, 318, 293), kWhite);
    QCOMPARE(CountColor(dialog, 150, 20, 250, 34, kGreen), 0);  // no arrow over the wall BC

    // Letters in navy: above-left of the top corners, below-left of the bottom ones.
    QVERIFY(CountColor(dialog, 13, 21, 24, 33, kNavy) > 0);      // A
    QVERIFY(CountColor(dialog, 13, 284, 24, 298, kNavy) > 0);    // H
    QVERIFY(CountColor(dialog, 364, 285, 376, 298, kNavy) > 0);  // E

    // Red marks of the chosen points C, D, E, F; none at A or at the middle of HA.
    QCOMPARE(Pixel(dialog, 316, 34), kRed);
    QCOMPARE(Pixel(dialog, 314, 36), kRed);
    QCOMPARE(Pixel(dialog, 369, 34), kRed);
    QCOMPARE(Pixel(dialog, 369, 280), kRed);
    QCOMPARE(Pixel(dialog, 264, 280), kRed);
    QCOMPARE(Pixel(dialog, 16, 36), kWhite);
    QCOMPARE(Pixel(dialog, 16, 159), kWhite);
    SetBreakChecked(dialog, 0, true);   // point A
    SetBreakChecked(dialog, 15, true);  // segment HA, marked at its middle (18, 159)
    SetBreakChecked(dialog, 2, false);  // point C
    QCOMPARE(Pixel(dialog, 16, 36), kRed);
    QCOMPARE(Pixel(dialog, 16, 159), kRed);
    QCOMPARE(Pixel(dialog, 20, 159), kRed);
    QCOMPARE(Pixel(dialog, 316, 34), kBlack);  // C's tick again
}

void ShelterDialogsTest::areaParamsPreviewCylinder() {
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    dialog.LoadFrom(ShelterEngine{});
    dialog.show();
    // Centre (0,7; 0,5) m at pixel (264, 106), radius 35 pixels, opening from 0 to 60 degrees.
    auto blackNear = [&](int x, int y) {
        return CountColor(dialog, x - 1, y - 1, x + 1, y + 1, kBlack);
    };
    QCOMPARE(blackNear(229, 106), 0);
    QCOMPARE(CountColor(dialog, 270, 80, 298, 105, kGreen), 0);

    SetCylinder(dialog, true);
    QVERIFY(blackNear(229, 106) > 0);  // 180 degrees
    QVERIFY(blackNear(264, 71) > 0);   // 90 degrees
    QVERIFY(blackNear(264, 141) > 0);  // 270 degrees
    QVERIFY(blackNear(298, 115) > 0);  // 345 degrees
    // No wall across the opening (15, 30 and 45 degrees); its chord is dotted navy.
    QCOMPARE(blackNear(298, 97), 0);
    QCOMPARE(blackNear(294, 88), 0);
    QCOMPARE(blackNear(289, 81), 0);
    QVERIFY(CountColor(dialog, 282, 77, 298, 105, kNavy) > 5);
    // The arrow inside the chord points into the cylinder: its head is the far end.
    QCOMPARE(Pixel(dialog, 282, 98), kGreen);
    QCOMPARE(Pixel(dialog, 280, 95), kGreen);

    // Switched off again, the cylinder disappears.
    SetCylinder(dialog, false);
    QCOMPARE(blackNear(229, 106), 0);
}

void ShelterDialogsTest::areaParamsPreviewZoomByClicks() {
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    dialog.LoadFrom(ShelterEngine{});
    dialog.show();
    area_params_cases::CheckPreviewZoomByClicks<ShelterDialog>(dialog);

    // Showing the dialog again fits the scale to the shelter anew.
    dialog.hide();
    TypeEntries(dialog, {"edRoomWidth=2", "edBCWidth=1,7", "edFGWidth=1,4"});
    dialog.show();
    QCOMPARE(dialog.PreviewScale(), 351.0 / 2);
}

void ShelterDialogsTest::areaParamsPreviewKeepsLastValidPicture() {
    ScriptedUserDialogs dialogs;
    ShelterAreaParamsDialog dialog(dialogs);
    dialog.LoadFrom(ShelterEngine{});
    dialog.show();
    const QImage initial = dialog.PreviewCanvas().Image();
    TypeEntries(dialog, {"edRoomWidth=abc"});
    QCOMPARE(dialog.PreviewCanvas().Image(), initial);
    TypeEntries(dialog, {"edRoomWidth=0,5"});  // AB + BC beyond it: the top sum fails
    QCOMPARE(dialog.PreviewCanvas().Image(), initial);
    SetCylinder(dialog, true);
    TypeEntries(dialog, {"edCylExhaustWidth=0,3", "edRoomWidth=1"});  // wider than 2R
    QCOMPARE(dialog.PreviewCanvas().Image(), initial);
    // A change of the marks redraws the last valid shelter with the new marks.
    SetBreakChecked(dialog, 0, true);
    QCOMPARE(Pixel(dialog, 16, 36), kRed);
    QCOMPARE(Pixel(dialog, 200, 36), kBlack);

    TypeEntries(dialog, {"edCylExhaustWidth=0,1", "edRoomHeight=0,65"});
    // Roof at 282 - round(0,65 * 351) = 54.
    QCOMPARE(Pixel(dialog, 200, 54), kBlack);
    QCOMPARE(Pixel(dialog, 200, 36), kWhite);
}

void ShelterDialogsTest::areaParamsEqualTheToolsSettings() {
    // What the command-line tool's --set makes of a fresh shelter is what the dialog stores:
    // every value through the fields' rounding, the derived lengths too.
    struct Case {
        const char* field;
        const char* text;
        const char* name;
        Extended value;
    };
    const Case cases[] = {
        {"edFGWidth", "0,35", "FGWidth", 0.35L},
        {"edBCWidth", "0,65", "BCWidth", 0.65L},
        {"edHASpeed", "0", "HASpeed", 0},
        {"edCylinderY", "0,45", "CylinderY", 0.45L},
    };
    for (const Case& c : cases) {
        const ShelterEngine fresh;
        ScriptedUserDialogs dialogs;
        ShelterAreaParamsDialog dialog(dialogs);
        dialog.LoadFrom(fresh);
        TypeEntries(dialog, {QString(c.field) + "=" + c.text});
        ShelterEngine byDialog;
        dialog.StoreInto(byDialog);

        ShelterParameters p = ShelterParameters::From(fresh);
        p.RoundAsFields();
        FindShelterParameterField(c.name)->Value(p) = c.value;
        p.DeriveLengths();
        p.RoundAsFields();
        ShelterEngine byTool;
        p.ApplyTo(byTool);
        for (int s = 0; s < kShelterWallRibCount; ++s) {
            const shelter::TRib &a = byDialog.WallRibs[s], &b = byTool.WallRibs[s];
            QVERIFY2(a.P1.X == b.P1.X && a.P1.Y == b.P1.Y && a.P2.X == b.P2.X && a.P2.Y == b.P2.Y,
                     qPrintable(QString(c.field) + " " + QString::number(s)));
            QVERIFY(a.Speed == b.Speed);
        }
        QVERIFY(byDialog.CylinderY == byTool.CylinderY);
    }
}
