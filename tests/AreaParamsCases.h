#pragma once
/// The cases that both programs' configuration dialogs share: the checks behind OK with their
/// messages, the question before a new configuration, Cancel, and the preview's zoom by clicks.
/// A program's test file describes its dialog in a small traits struct:
///   using Dialog = …;                         the dialog, with PreviewCanvas(), PreviewScale()
///   static void Prepare(Dialog&);             what the configuration command does before showing
///   static void MakeValidChange(Dialog&);     enters another valid area
///   static void CheckValidChange(Dialog&);    what the dialog then holds
///   static QStringList BadEntries();          entries that fail the checks
///   kPreviewWidget, kPreviewScale              the preview's object name and scale at start
///   kTopRow, kTopRowZoomedOut                  the area's top edge in column 200 at start and
///                                              after one zoom out
///   static void CheckZoomedIn(const Dialog&);  the preview after two zooms in

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "RoomflowAppTestSupport.h"
#include "platform/QtCanvas.h"
#include "platform/ScriptedUserDialogs.h"

namespace area_params_cases {

inline const QString kConfirmText =
    "Изменение конфигурации области приведет к потере\nнесохраненных результатов "
    "моделирования.\nПродолжить?";

/// Types "edName=text" entries into the dialog's fields; "cbName=on" or "cbName=off" sets a check
/// box.
inline void TypeEntries(const QWidget& dialog, const QStringList& entries) {
    for (const QString& entry : entries) {
        const QStringList parts = entry.split('=');
        const QByteArray name = parts[0].toUtf8();
        if (parts[0].startsWith("cb")) {
            auto* box = Child<QCheckBox>(dialog, name.constData());
            QVERIFY2(box, name.constData());
            box->setChecked(parts[1] == "on");
            continue;
        }
        auto* field = Child<SpinField>(dialog, name.constData());
        QVERIFY2(field, name.constData());
        TypeInto(field, parts[1]);
    }
}

inline void SetBreakChecked(const QWidget& dialog, int index, bool checked) {
    Child<QListWidget>(dialog, "cbBreaks")
        ->item(index)
        ->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

/// The texts of all the dialog's number fields, by object name.
inline QStringList FieldTexts(const QWidget& dialog) {
    QStringList texts;
    for (const SpinField* field : dialog.findChildren<SpinField*>())
        texts << field->objectName() + "=" + field->Editor()->text();
    return texts;
}

/// OK runs the checks: a failed one shows its message and keeps the dialog open without asking;
/// when they all pass the question comes, and Yes closes the dialog with OK. The test data:
/// "entries" as TypeEntries takes them and "message", empty where the checks pass.
template <class Program>
void ChecksBehindOk() {
    using Kind = ScriptedUserDialogs::Kind;
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    ScriptedUserDialogs dialogs;
    typename Program::Dialog dialog(dialogs);
    Program::Prepare(dialog);
    dialog.show();
    TypeEntries(dialog, entries);
    dialogs.QueueConfirm(true);
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(dialogs.Texts(Kind::Message).isEmpty());
        QCOMPARE(dialogs.Texts(Kind::Confirm), QStringList{kConfirmText});
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(dialogs.Texts(Kind::Message), QStringList{message});
        QVERIFY(dialogs.Texts(Kind::Confirm).isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

/// A valid change asks first: No keeps the dialog open with every input as it was, Yes closes it
/// with OK and the change.
template <class Program>
void ConfirmsBeforeAccepting() {
    using Kind = ScriptedUserDialogs::Kind;
    ScriptedUserDialogs dialogs;
    typename Program::Dialog dialog(dialogs);
    Program::Prepare(dialog);
    dialog.show();
    Program::MakeValidChange(dialog);
    const QStringList before = FieldTexts(dialog);
    auto* ok = Child<QPushButton>(dialog, "BitBtn1");

    dialogs.QueueConfirm(false);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialogs.Texts(Kind::Message).isEmpty());
    QCOMPARE(dialogs.Texts(Kind::Confirm), QStringList{kConfirmText});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(FieldTexts(dialog), before);
    Program::CheckValidChange(dialog);

    dialogs.QueueConfirm(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialogs.Texts(Kind::Confirm).size(), 2);
    QVERIFY(dialogs.Texts(Kind::Message).isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    Program::CheckValidChange(dialog);
}

/// Cancel closes the dialog without a check, whatever the fields hold.
template <class Program>
void CancelRunsNoCheck() {
    ScriptedUserDialogs dialogs;
    typename Program::Dialog dialog(dialogs);
    Program::Prepare(dialog);
    dialog.show();
    TypeEntries(dialog, Program::BadEntries());
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn2"), Qt::LeftButton);
    QVERIFY(dialogs.ShownBoxes().isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

/// In a shown dialog: a middle click leaves the preview; a left click shows more of the area (the
/// scale / 1.1, the top edge lower), a right click less.
template <class Program>
void CheckPreviewZoomByClicks(const typename Program::Dialog& dialog) {
    auto* image = Child<QWidget>(dialog, Program::kPreviewWidget);
    QVERIFY(image);
    const QImage initial = dialog.PreviewCanvas().Image();
    auto pixel = [&](int x, int y) { return dialog.PreviewCanvas().PixelAt(x, y); };

    QTest::mouseClick(image, Qt::MiddleButton, {}, QPoint(50, 50));
    QCOMPARE(dialog.PreviewScale(), Program::kPreviewScale);
    QCOMPARE(dialog.PreviewCanvas().Image(), initial);

    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(dialog.PreviewScale(), Program::kPreviewScale / 1.1);
    QCOMPARE(pixel(200, Program::kTopRowZoomedOut), kBlack);
    QCOMPARE(pixel(200, Program::kTopRow), kWhite);

    QTest::mouseClick(image, Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseClick(image, Qt::RightButton, {}, QPoint(50, 50));
    QCOMPARE(dialog.PreviewScale(), Program::kPreviewScale / 1.1 * 1.1 * 1.1);
    Program::CheckZoomedIn(dialog);
}

}  // namespace area_params_cases
