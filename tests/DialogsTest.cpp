/*
 * Tests the dialog services from three sides: the pure text rules for file filters and extensions,
 * the error handling around number fields, and the dialogs themselves. ScriptedUserDialogs answers
 * from queues and records what was asked, so those tests open no window. QtUserDialogs opens real
 * modal windows, and its calls return once the window closes; a ModalResponder created before the
 * call therefore works from a timer inside the dialog's own event loop, copies what the window
 * shows into the test's locals and closes it. The checks follow after the call returns.
 */
#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "PlatformQtTest.h"
#include "platform/DialogsReporter.h"
#include "platform/FileNameEdit.h"
#include "platform/NumberFields.h"
#include "platform/QtUserDialogs.h"
#include "platform/ScriptedUserDialogs.h"
#include "platform/ToolkitTranslations.h"

namespace {

using Kind = ScriptedUserDialogs::Kind;

/// Answers the next modal window with `handler` while a real dialog runs. Any further modal
/// window, and a handled one still open after two seconds, is rejected and listed in
/// `unexpected`, so that a wrong answer fails the test instead of hanging it.
class ModalResponder {
  public:
    // Must be constructed before the call that opens the dialog, because that call blocks and
    // nothing after it runs until the window closes. The timer fires once the dialog's event loop
    // is running. It is a member, so the polling and its captured `this` end with the responder.
    explicit ModalResponder(std::function<void(QWidget*)> handler) : handler_(std::move(handler)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }

    // Set as soon as a modal window is seen, before the handler looks at it. It proves that a
    // window opened, not that it was of the expected type; a handler whose cast fails leaves the
    // test's locals at their starting values for the comparisons to catch.
    bool handled = false;
    QStringList unexpected;

  private:
    // Runs every 10 ms. The first modal window goes to the handler; later polls watch for that
    // window staying open or for another one appearing.
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (!handled) {
            handled = true;
            handledWidget_ = modal;
            handler_(modal);
        } else if (modal != handledWidget_ || ++pollsOpen_ > 200) {
            // The count goes up just for the handled window, since a different one already
            // satisfies the left side of the condition. At 10 ms a poll, 200 polls are tolerated,
            // and the 201st rejects the window after about two seconds.
            unexpected << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        }
    }

    std::function<void(QWidget*)> handler_;
    QTimer timer_;
    // A QPointer turns null when the window is destroyed, so a later window that happens to get
    // the same address is not taken for the handled one.
    QPointer<QWidget> handledWidget_;
    int pollsOpen_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dialog services

void PlatformQtTest::fileFiltersConvertToQtForm_data() {
    // The input alternates description and patterns, split at "|". Qt wants the patterns separated
    // by blanks in parentheses after the description, so a list already in the description is
    // replaced, not doubled: "(*.vrt,*.evt)" with "*.vrt; *.evt" gives "(*.vrt *.evt)".
    QTest::addColumn<QString>("pairs");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("one pair") << "Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt"
                              << QStringList{"Файлы с вихрями (*.vrt *.evt)"};
    QTest::newRow("two pairs") << "Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt|Все файлы (*.*)|*.*"
                               << QStringList{"Файлы с вихрями (*.vrt *.evt)", "Все файлы (*.*)"};
    QTest::newRow("description without patterns")
        << "Текстовые файлы|*.txt" << QStringList{"Текстовые файлы (*.txt)"};
    QTest::newRow("patterns separated by commas and blanks")
        << "Данные|*.dat, *.csv  *.txt" << QStringList{"Данные (*.dat *.csv *.txt)"};
    // No pairs must give an empty list, not a list holding one empty filter.
    QTest::newRow("empty") << "" << QStringList{};
}

void PlatformQtTest::fileFiltersConvertToQtForm() {
    QFETCH(QString, pairs);
    QFETCH(QStringList, filters);
    QCOMPARE(QtFileFilters(pairs), filters);
}

void PlatformQtTest::defaultExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("result");
    QTest::newRow("added") << "/tmp/run"
                           << "vrt"
                           << "/tmp/run.vrt";
    QTest::newRow("given with its dot") << "run"
                                        << ".vrt"
                                        << "run.vrt";
    QTest::newRow("own extension kept") << "/tmp/run.dat"
                                        << "vrt"
                                        << "/tmp/run.dat";
    // Just the part after the last slash counts: the dot in "a.b" is no extension of "run", so
    // ".vrt" is still added.
    QTest::newRow("dot in a folder name only") << "/tmp/a.b/run"
                                               << "vrt"
                                               << "/tmp/a.b/run.vrt";
    // An empty name means that the dialog was cancelled. Adding the extension would turn it into
    // ".vrt", which a caller would take for a chosen file.
    QTest::newRow("cancelled stays empty") << ""
                                           << "vrt"
                                           << "";
    QTest::newRow("no default extension") << "run"
                                          << ""
                                          << "run";
}

void PlatformQtTest::defaultExtension() {
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, result);
    QCOMPARE(WithDefaultExtension(name, extension), result);
}

void PlatformQtTest::runCommandShowsFieldErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<QString>("error");  // empty when the command succeeds
    // In the rows with an error this is the 0 that `read` starts with, since the exception leaves
    // the command before the assignment.
    QTest::addColumn<double>("value");
    QTest::newRow("letters in a real field")
        << "abc" << false << "'abc' is not a valid floating point value" << 0.0;
    QTest::newRow("empty real field")
        << "" << false << "'' is not a valid floating point value" << 0.0;
    // Either a comma or a point may separate the fraction, but not both in one number.
    QTest::newRow("two separators")
        << "1,5.2" << false << "'1,5.2' is not a valid floating point value" << 0.0;
    QTest::newRow("fraction in an integer field")
        << "1,5" << true << "'1,5' is not a valid integer value" << 0.0;
    QTest::newRow("real with a comma") << "2,5" << false << "" << 2.5;
    QTest::newRow("real with a point") << "-0.125" << false << "" << -0.125;
    QTest::newRow("integer with blanks") << " 7 " << true << "" << 7.0;
}

void PlatformQtTest::runCommandShowsFieldErrors() {
    QFETCH(QString, text);
    QFETCH(bool, integer);
    QFETCH(QString, error);
    QFETCH(double, value);
    QLineEdit field(text);
    ScriptedUserDialogs dialogs;
    double read = 0;
    bool finished = false;
    // RunCommand returns true when the command ran to its end. When the command throws, it shows
    // the exception's text as an error box and returns false, so `finished` has to agree with
    // `ok`.
    const bool ok = RunCommand(dialogs, [&] {
        read = integer ? ReadIntegerField(&field) : ReadRealField(&field);
        finished = true;
    });
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(finished, ok);
    QCOMPARE(dialogs.Texts(Kind::Error), error.isEmpty() ? QStringList{} : QStringList{error});
    QCOMPARE(dialogs.ShownBoxes().size(), error.isEmpty() ? 0 : 1);
    QCOMPARE(read, value);
}

void PlatformQtTest::runCommandShowsAnyStdException() {
    ScriptedUserDialogs dialogs;
    bool after = false;
    QVERIFY(!RunCommand(dialogs, [&] {
        throw std::runtime_error("Файл повреждён: run.vrt");
        after = true;
    }));
    QVERIFY(!after);
    QVERIFY(!RunCommand(dialogs, [] { throw std::out_of_range("index 7"); }));
    // Running out of memory is said in the user's words, not the library's.
    QVERIFY(!RunCommand(dialogs, [] { throw std::bad_alloc(); }));
    // A request beyond the vector's max_size throws std::length_error, not std::bad_alloc. To the
    // user both mean too little memory, so both must give the same text.
    QVERIFY(!RunCommand(dialogs, [] { std::vector<char>().reserve(size_t(-1)); }));
    // The program goes on: the next command runs normally.
    QVERIFY(RunCommand(dialogs, [&] { after = true; }));
    QVERIFY(after);
    QCOMPARE(dialogs.Texts(Kind::Error), (QStringList{"Файл повреждён: run.vrt", "index 7",
                                                      "Недостаточно памяти для этой команды",
                                                      "Недостаточно памяти для этой команды"}));
}

void PlatformQtTest::extendedFieldIsReadWithoutDoubleRounding() {
    const QLineEdit field("0,02");
    QVERIFY(ReadExtendedField(&field) == 0.02L);
    // Binary floating point cannot hold 0.02 exactly. A value read through double would carry
    // double's rounding and equal the right side here, so the inequality shows that the text was
    // converted straight to Extended. The comparisons use == in QVERIFY because QCOMPARE on
    // doubles allows a small relative difference.
    QVERIFY(ReadExtendedField(&field) != static_cast<Extended>(0.02));
    QCOMPARE(ReadRealField(&field), 0.02);
}

void PlatformQtTest::scriptedDialogsAnswerFromQueuesAndRecord() {
    ScriptedUserDialogs dialogs;
    // Answers are taken in the order queued: the first question gets Yes, the second No, and the
    // third finds the queue empty.
    dialogs.QueueConfirm(true);
    dialogs.QueueConfirm(false);
    dialogs.QueueFileName("/tmp/a.vrt");
    QVERIFY(dialogs.Confirm("Удалить?"));
    dialogs.ShowMessage("Готово");
    QVERIFY(!dialogs.Confirm("Сохранить?"));
    QVERIFY(!dialogs.Confirm("Ещё раз?"));  // nothing queued: No
    FileDialogRequest request;
    request.Title = "Открыть";
    request.DefaultExtension = "vrt";
    QCOMPARE(dialogs.OpenFileName(request), QString("/tmp/a.vrt"));
    // The same request object is retitled between the two calls. The record must therefore keep
    // its own copy of the title, or "Открыть" would be lost from the list checked below.
    request.Title = "Сохранить";
    QCOMPARE(dialogs.SaveFileName(request), QString());  // nothing queued: cancelled
    dialogs.ShowError("Ошибка");

    // One list records the boxes of every kind in call order, including those answered without a
    // queued reply. A file dialog is recorded under its title.
    const QList<Kind> kinds = {Kind::Confirm,  Kind::Message,  Kind::Confirm, Kind::Confirm,
                               Kind::OpenFile, Kind::SaveFile, Kind::Error};
    const QStringList texts = {"Удалить?", "Готово",    "Сохранить?", "Ещё раз?",
                               "Открыть",  "Сохранить", "Ошибка"};
    QCOMPARE(dialogs.ShownBoxes().size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        QVERIFY(dialogs.ShownBoxes()[i].kind == kinds[i]);
        QCOMPARE(dialogs.ShownBoxes()[i].text, texts[i]);
    }
    QCOMPARE(dialogs.Texts(Kind::Confirm), (QStringList{"Удалить?", "Сохранить?", "Ещё раз?"}));
    QCOMPARE(dialogs.FileRequests().size(), 2);
    QCOMPARE(dialogs.FileRequests()[1].Title, QString("Сохранить"));
    dialogs.Clear();
    QVERIFY(dialogs.ShownBoxes().isEmpty());
}

void PlatformQtTest::dialogsReporterShowsMessages() {
    ScriptedUserDialogs dialogs;
    DialogsReporter reporter(dialogs);
    // Calls through the base type, as code that knows just a MessageReporter does, so the message
    // has to reach the dialogs by the virtual function.
    MessageReporter& asReporter = reporter;
    asReporter.ShowMessage("Число вихрей превысило 5000");
    QCOMPARE(dialogs.Texts(Kind::Message), QStringList{"Число вихрей превысило 5000"});
}

void PlatformQtTest::fileNameEditBrowses() {
    ScriptedUserDialogs dialogs;
    FileNameEdit edit(dialogs);
    edit.SetDialog("Файл результатов", "Файлы с вихрями (*.vrt)|*.vrt", "vrt");
    edit.setText("/data/runs/old.vrt");
    dialogs.QueueFileName("/tmp/new.vrt");
    edit.BrowseAction()->trigger();
    QCOMPARE(edit.text(), QString("/tmp/new.vrt"));
    QCOMPARE(dialogs.Texts(Kind::SaveFile), QStringList{"Файл результатов"});
    const FileDialogRequest& request = dialogs.FileRequests().front();
    QCOMPARE(request.Filters, QStringList{"Файлы с вихрями (*.vrt)|*.vrt"});
    QCOMPARE(request.DefaultExtension, QString("vrt"));
    // Browsing starts in the folder of the name now in the field: "/data/runs/old.vrt" gives
    // "/data/runs". After the choice of "/tmp/new.vrt" the second request starts in "/tmp".
    QCOMPARE(request.StartFolder, QString("/data/runs"));

    // The one queued name is used up, so this dialog returns an empty name, which must not
    // overwrite the field.
    edit.BrowseAction()->trigger();  // cancelled
    QCOMPARE(edit.text(), QString("/tmp/new.vrt"));
    QCOMPARE(dialogs.FileRequests().size(), 2);
    QCOMPARE(dialogs.FileRequests()[1].StartFolder, QString("/tmp"));
}

void PlatformQtTest::qtConfirmBox_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
}

void PlatformQtTest::qtConfirmBox() {
    QFETCH(int, button);
    QFETCH(bool, answer);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    ModalResponder responder([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Leaving without a click keeps a window of the wrong type open; the responder then
        // rejects it and lists it in `unexpected`.
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        // The click closes the box and lets Confirm return, so everything to be checked is copied
        // out before it.
        box->button(QMessageBox::StandardButton(button))->click();
    });
    QtUserDialogs dialogs;
    QCOMPARE(dialogs.Confirm("Прервать расчёт?"), answer);
    QVERIFY(responder.handled);
    QCOMPARE(responder.unexpected, QStringList{});
    QCOMPARE(title, QString("Confirm"));
    QCOMPARE(text, QString("Прервать расчёт?"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
}

void PlatformQtTest::qtErrorAndMessageBoxes() {
    struct Case {
        const char* name;
        std::function<void(QtUserDialogs&)> show;
        QMessageBox::Icon icon;
    };
    const QString error = "'abc' is not a valid floating point value";
    const Case cases[] = {
        {"error", [&](QtUserDialogs& d) { d.ShowError(error); }, QMessageBox::Critical},
        {"message", [&](QtUserDialogs& d) { d.ShowMessage(error); }, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        QString text;
        // Starts at an icon that neither case expects. With NoIcon the message case would match
        // even if the handler had read nothing.
        QMessageBox::Icon icon = QMessageBox::Question;
        QMessageBox::StandardButtons buttons;
        ModalResponder responder([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return;
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        });
        QtUserDialogs dialogs;
        c.show(dialogs);
        QVERIFY2(responder.handled, c.name);
        QCOMPARE(responder.unexpected, QStringList{});
        QCOMPARE(text, error);
        QCOMPARE(icon, c.icon);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

void PlatformQtTest::qtSaveFileDialog() {
    QTemporaryDir folder;
    QFile existing(folder.filePath("old.vrt"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    FileDialogRequest request;
    request.Title = "Сохранить вихри";
    request.Filters = {"Файлы с вихрями (*.vrt,*.evt)|*.vrt; *.evt|Все файлы (*.*)|*.*"};
    // Counts from zero over the single filters, not over the entries of `Filters`: the one string
    // above holds two, and index 1 selects "Все файлы (*.*)".
    request.SelectedFilter = 1;
    request.DefaultExtension = ".vrt";
    request.StartFolder = folder.path();
    // Suffixes match in either case: "PLS" has to name both "x.pls" and "y.PLS". A suffix not
    // listed, as in "z.txt", keeps the description of Qt's standard icon provider.
    request.FileTypes = {{"vrt", "Файл с вихрями"}, {"PLS", "Файл пульсаций"}};

    struct Case {
        const char* typed;
        QString result;
    };
    const Case cases[] = {
        {"new", folder.filePath("new.vrt")},
        {"old", folder.filePath("old.vrt")},  // an existing file is not questioned
        {"", QString()},                      // cancelled
    };
    for (const Case& c : cases) {
        QString title, directory, selectedFilter;
        QStringList filters, types;
        bool saving = false;
        ModalResponder responder([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) return;
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            directory = dialog->directory().path();
            saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            // The type column names the program's files itself, whatever their case.
            for (const char* name : {"old.vrt", "x.pls", "y.PLS", "z.txt"})
                types << dialog->iconProvider()->type(QFileInfo(folder.filePath(name)));
            if (QString(c.typed).isEmpty()) {
                dialog->reject();
            } else {
                // As typed into the name field (selectFile leaves a focused field alone).
                auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (!name) return;
                name->setText(c.typed);
                // QFileDialog declares accept() protected, while it is public in QDialog. The call
                // through the base is virtual and still runs the file dialog's own version, which
                // takes up the typed name.
                static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept
            }
        });
        QtUserDialogs dialogs;
        QCOMPARE(dialogs.SaveFileName(request), c.result);
        QVERIFY(responder.handled);
        // Stays empty when no poll met a second modal window, such as a question about overwriting
        // "old.vrt".
        QCOMPARE(responder.unexpected, QStringList{});
        QCOMPARE(title, request.Title);
        QCOMPARE(filters, (QStringList{"Файлы с вихрями (*.vrt *.evt)", "Все файлы (*.*)"}));
        QCOMPARE(selectedFilter, QString("Все файлы (*.*)"));
        QCOMPARE(directory, folder.path());
        QVERIFY(saving);
        QCOMPARE(types.mid(0, 3),
                 (QStringList{"Файл с вихрями", "Файл пульсаций", "Файл пульсаций"}));
        QCOMPARE(types[3], QFileIconProvider().type(QFileInfo(folder.filePath("z.txt"))));
    }
}

void PlatformQtTest::toolkitTextsInRussian() {
    // The toolkit's own texts (file dialogs, standard buttons) follow its Russian translations,
    // whatever the locale of the machine.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QString("Look in:"));
    // The check above needs the source text still untranslated, so it must come before this call;
    // otherwise the change made by the translator would not be shown.
    QTranslator* translator = InstallToolkitTranslations();
    QVERIFY(translator);
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    QCOMPARE(lookIn, QString("Перейти к:"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Отмена"));
    QString label;
    ModalResponder responder([&](QWidget* modal) {
        // Reads the label from a real dialog, which shows that the translation reaches the window
        // and not just a direct translate() call.
        if (auto* found = modal->findChild<QLabel*>("lookInLabel")) label = found->text();
        qobject_cast<QDialog*>(modal)->reject();
    });
    QtUserDialogs dialogs;
    FileDialogRequest request;
    request.Title = "Загрузить данные";
    QCOMPARE(dialogs.OpenFileName(request), QString());
    QCOMPARE(label, lookIn);
    // Translators act on the whole application, so this one is taken out again to give later tests
    // the source texts. The test deletes it after removing it.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}
