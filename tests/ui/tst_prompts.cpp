#include "ui/PromptService.h"
#include "ui/DialogParent.h"
#include "ui/RealPrompts.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using namespace ui;

namespace {

// A small window of the kind the program opens modally: a name box, a button that asks a
// question through the prompt service, and "Done".
class NameDialog : public QDialog {
    Q_OBJECT
public:
    explicit NameDialog(QWidget* parent = nullptr) : QDialog(parent)
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName("NameEdit");
        auto* ask = new QPushButton("Ask", this);
        ask->setObjectName("AskButton");
        auto* done = new QPushButton("Done", this);
        done->setObjectName("DoneButton");
        layout->addWidget(edit);
        layout->addWidget(ask);
        layout->addWidget(done);
        connect(done, &QPushButton::clicked, this, &QDialog::accept);
        connect(ask, &QPushButton::clicked, this, [this] {
            answer = prompts().taskDialog({.title = "Sure?", .instruction = "Really",
                                           .commands = {"Yes", "No"}});
        });
    }
    QLineEdit* edit = nullptr;
    int answer = -1;
    int shown = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        ++shown;
        QDialog::showEvent(e);
    }
};

// Runs `act` on the modal window once the code under test has opened it. A window `act`
// leaves open (a button it did not find) is closed, so a broken test fails, not hangs.
void whenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> window(w);
            act(w);
            if (window && window->isVisible())
                window->close();
        }
    });
    timer->start();
}

TaskDialog fontMissing()
{
    return {.title = "Font Missing",
            .instruction = "Zurich Calligraphic Missing",
            .content = "A font required by the program is missing, some screens and reports may "
                       "not function correctly as a result of this.",
            .footer = "Install the 'ZurichCalligraphic' font",
            .icon = Icon::Warning,
            .commands = {"Ok, let me continue I'll fix it later",
                         "Cancel, Exit the program so I can fix it"}};
}

} // namespace

class PromptsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void scriptAnswersInOrderAndRecords();
    void scriptedCancelMeansNoOrEscape();
    void scriptedInputTaskWithCommands();
    void emptyScriptFailsLoudly();
    void misfittingAnswerFailsLoudly_data();
    void misfittingAnswerFailsLoudly();

    void realTaskDialogNumbersCommands_data();
    void realTaskDialogNumbersCommands();
    void realTaskDialogShowsTexts();
    void realTaskDialogEnterPressesTheDefault_data();
    void realTaskDialogEnterPressesTheDefault();
    void dialogParentIsTheWindowInFront();
    void realInputTask();
    void realMessageBoxAndInputBox();

    void modalSeamRunsHandler();
    void modalSeamClosesWithHandlerResult();
    void modalSeamWithoutHandlerFailsLoudly();
    void realModalSeamExecs();
};

void PromptsTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QApplication::setApplicationDisplayName("Ziduzoror Avovizo Rar");
}

void PromptsTest::scriptAnswersInOrderAndRecords()
{
    ScriptedPrompts script;
    PromptOverride use(script);
    QCOMPARE(&prompts(), &script);

    script.answer(FirstCommand + 1)
        .answerButton(QMessageBox::No)
        .answerText("abc")
        .answerDate(QDate(2026, 4, 12))
        .answerNumber(17.5)
        .answerText("007")
        .cancel();

    QCOMPARE(prompts().taskDialog(fontMissing()), 101);
    prompts().information("Nothing to show", "There are no stock items below the re-order level");
    QCOMPARE(prompts().question("Q", "Sure?"), QMessageBox::No);
    QCOMPARE(prompts().inputText("Set Default VAT Rate", "New VAT Rate",
                                 "Enter the new global VAT Rate", "20"),
             QString("abc"));
    QCOMPARE(prompts().inputDate("Top Copy Received", "Received On", "", QDate(2026, 1, 1)),
             QDate(2026, 4, 12));
    QCOMPARE(prompts().inputNumber("N", "", "", 1.0), 17.5);
    prompts().notice("The colour RED already exsists.", NoticeMsecs);
    QCOMPARE(prompts().inputBox("User Name", "Please Enter a three charcater ID for this computer", ""),
             QString("007"));
    QCOMPARE(prompts().inputBox("Enter Reason", "Why", "Changed at customers request"),
             QString("Changed at customers request"));
    QCOMPARE(script.remaining(), 0);

    const QList<Question>& q = script.questions();
    QCOMPARE(q.size(), 9);
    QCOMPARE(q[0].kind, Question::Kind::Task);
    QCOMPARE(q[0].title, "Font Missing");
    QCOMPARE(q[0].instruction, "Zurich Calligraphic Missing");
    QCOMPARE(q[0].footer, "Install the 'ZurichCalligraphic' font");
    QCOMPARE(q[0].buttons, fontMissing().commands);
    QCOMPARE(q[0].answer, 101);
    QCOMPARE(q[1].kind, Question::Kind::Message); // acknowledged without a script answer
    QCOMPARE(q[1].content, "There are no stock items below the re-order level");
    QCOMPARE(q[1].answer, int(QMessageBox::Ok));
    QCOMPARE(q[2].buttons, QStringList({"Yes", "No"}));
    QCOMPARE(q[3].kind, Question::Kind::InputTask);
    QCOMPARE(q[3].value, "20");
    QCOMPARE(q[3].answerValue, "abc");
    QCOMPARE(q[3].buttons, QStringList({"Ok", "Cancel"}));
    QCOMPARE(q[6].kind, Question::Kind::Notice);
    QCOMPARE(q[7].kind, Question::Kind::InputBox);
    QCOMPARE(q[7].instruction, "Please Enter a three charcater ID for this computer");
    QCOMPARE(q[8].answer, TaskClosed);

    // showMessage takes the application's name as its caption.
    prompts().showMessage("Payment Deleted");
    QCOMPARE(script.questions().last().title, "Ziduzoror Avovizo Rar");
}

void PromptsTest::scriptedCancelMeansNoOrEscape()
{
    ScriptedPrompts script;
    script.cancel().cancel().cancel().cancel().cancel();
    QCOMPARE(script.taskDialog(fontMissing()), TaskClosed);
    QCOMPARE(script.question("Q", "?"), QMessageBox::No);
    QCOMPARE(script.question("Q", "?", true), QMessageBox::Cancel);
    QCOMPARE(script.inputText("T", "I", "C", "x"), std::nullopt);
    QCOMPARE(script.inputQuery("C", "P", "d"), std::nullopt);

    // Asked to, single-button messages take an answer from the script too.
    script.setAutoAcknowledge(false);
    script.answerButton(QMessageBox::Ok);
    script.information("I", "text");
    QCOMPARE(script.remaining(), 0);
}

void PromptsTest::scriptedInputTaskWithCommands()
{
    // The payment amount prompt: OK and a command, text kept whichever button is used.
    TaskDialog amount{.title = "Payment Amount", .content = "Please enter the amount being paid",
                      .commands = {"&Full Balance"}, .buttons = QMessageBox::Ok, .text = "0.00"};
    ScriptedPrompts script;
    script.answer(FirstCommand).answerText("12.50").answerInput(FirstCommand, QString("3"));

    InputAnswer a = script.inputTask(amount);
    QCOMPARE(a.button, FirstCommand);
    QCOMPARE(a.text, "0.00");

    a = script.inputTask(amount);
    QCOMPARE(a.button, int(QMessageBox::Ok));
    QCOMPARE(a.text, "12.50");

    a = script.inputTask(amount);
    QCOMPARE(a.button, FirstCommand);
    QCOMPARE(a.text, "3");

    // Without an OK button a typed value closes with the first command.
    TaskDialog topCopy{.title = "Top Copy Received", .instruction = "Received On",
                       .commands = {"&Top Copy received", "C&ancel"},
                       .input = InputKind::Date, .date = QDate(2026, 1, 1)};
    script.answerDate(QDate(2026, 2, 3));
    a = script.inputTask(topCopy);
    QCOMPARE(a.button, FirstCommand);
    QCOMPARE(a.date, QDate(2026, 2, 3));
}

void PromptsTest::emptyScriptFailsLoudly()
{
    ScriptedPrompts script;
    try {
        script.taskDialog(fontMissing());
        QFAIL("no exception");
    } catch (const ScriptError& e) {
        const QString message = QString::fromStdString(e.what());
        QVERIFY2(message.contains("Font Missing"), qPrintable(message));
        QVERIFY2(message.contains("Zurich Calligraphic Missing"), qPrintable(message));
        QVERIFY2(message.contains("A font required by the program is missing"), qPrintable(message));
        QVERIFY2(message.contains("Cancel, Exit the program so I can fix it"), qPrintable(message));
    }
    QCOMPARE(script.questions().size(), 1); // recorded all the same
    QVERIFY_THROWS_EXCEPTION(ScriptError, script.inputBox("User Name", "Prompt", ""));
    QVERIFY_THROWS_EXCEPTION(ScriptError, script.question("Q", "?"));
}

void PromptsTest::misfittingAnswerFailsLoudly_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("command beyond the last") << 0;
    QTest::newRow("button the message box lacks") << 1;
    QTest::newRow("text for a message box") << 2;
    QTest::newRow("text for a date input") << 3;
    QTest::newRow("value for a task dialog") << 4;
    QTest::newRow("command for an input box") << 5;
}

void PromptsTest::misfittingAnswerFailsLoudly()
{
    QFETCH(int, which);
    ScriptedPrompts script;
    switch (which) {
    case 0:
        script.answer(FirstCommand + 2);
        QVERIFY_THROWS_EXCEPTION(ScriptError, script.taskDialog(fontMissing()));
        break;
    case 1:
        script.answerButton(QMessageBox::Cancel);
        QVERIFY_THROWS_EXCEPTION(ScriptError, script.question("Q", "?"));
        break;
    case 2:
        script.answerText("x");
        QVERIFY_THROWS_EXCEPTION(ScriptError, script.question("Q", "?"));
        break;
    case 3:
        script.answerText("x");
        QVERIFY_THROWS_EXCEPTION(ScriptError, script.inputDate("T", "I", "C", QDate(2026, 1, 1)));
        break;
    case 4:
        script.answerText("x");
        QVERIFY_THROWS_EXCEPTION(ScriptError, script.taskDialog(fontMissing()));
        break;
    case 5:
        script.answer(FirstCommand);
        QVERIFY_THROWS_EXCEPTION(ScriptError, script.inputQuery("C", "P", ""));
        break;
    }
}

void PromptsTest::realTaskDialogNumbersCommands_data()
{
    QTest::addColumn<QString>("button"); // empty: close the dialog
    QTest::addColumn<int>("expected");
    QTest::newRow("first command") << "Command100" << 100;
    QTest::newRow("second command") << "Command101" << 101;
    QTest::newRow("closed") << "" << TaskClosed;
}

void PromptsTest::realTaskDialogNumbersCommands()
{
    QFETCH(QString, button);
    QFETCH(int, expected);
    whenModal([button](QWidget* w) {
        if (button.isEmpty()) {
            w->close();
            return;
        }
        if (auto* link = w->findChild<QCommandLinkButton*>(button))
            link->click();
    });
    // Nothing installed: the real service answers.
    QCOMPARE(prompts().taskDialog(fontMissing()), expected);
}

void PromptsTest::realTaskDialogShowsTexts()
{
    RealPrompts real;
    QString title, instruction, content, footer;
    QStringList links;
    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        instruction = w->findChild<QLabel*>("InstructionLabel")->text();
        content = w->findChild<QLabel*>("ContentLabel")->text();
        footer = w->findChild<QLabel*>("FooterLabel")->text();
        for (auto* b : w->findChildren<QCommandLinkButton*>())
            links << b->text();
        w->close();
    });
    TaskDialog d = fontMissing();
    d.content = "The Stone has been changed.\n\rFrom: \n\r      GREY\r\rIf this";
    QCOMPARE(real.taskDialog(d), TaskClosed);
    QCOMPARE(title, d.title);
    QCOMPARE(instruction, d.instruction);
    QCOMPARE(content, "The Stone has been changed.\nFrom: \n      GREY\n\nIf this");
    QCOMPARE(footer, d.footer);
    QCOMPARE(links, d.commands);
}

void PromptsTest::realTaskDialogEnterPressesTheDefault_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<bool>("withInput");
    QTest::addColumn<int>("expected");
    QTest::newRow("none named: the first command") << int(TaskClosed) << false << 100;
    QTest::newRow("the second command") << 101 << false << 101;
    QTest::newRow("from the box: the second command") << 101 << true << 101;
}

// A question that deletes names the answer that keeps things as its default: Enter,
// pressed at once, must give that answer and not the first command.
void PromptsTest::realTaskDialogEnterPressesTheDefault()
{
    QFETCH(int, defaultButton);
    QFETCH(bool, withInput);
    QFETCH(int, expected);
    whenModal([](QWidget* w) {
        // Made active as a window manager makes it: the focus is where the dialog puts it.
        QApplication::setActiveWindow(w);
        QWidget* focused = w->focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key_Return);
    });
    TaskDialog d = fontMissing();
    d.defaultButton = defaultButton;
    RealPrompts real;
    const int answer = withInput ? real.inputTask(d).button : real.taskDialog(d);
    QCOMPARE(answer, expected);
}

// Between one dialog closing and the next opening nothing may be active; the next dialog's
// parent is then the window in front, or the main window, never none.
void PromptsTest::dialogParentIsTheWindowInFront()
{
    QWidget main;
    setMainWindow(&main);
    QCOMPARE(dialogParent(), &main);  // hidden, and nothing else shown
    QDialog editor(&main);
    QWidget* seen = nullptr;
    QTimer::singleShot(0, &editor, [&] {
        seen = dialogParent();
        editor.reject();
    });
    editor.exec();
    QCOMPARE(seen, &editor);
    setMainWindow(nullptr);
}

void PromptsTest::realInputTask()
{
    RealPrompts real;

    whenModal([](QWidget* w) {
        w->findChild<QLineEdit*>("InputEdit")->setText("17.5");
        w->findChild<QDialogButtonBox*>("ButtonBox")->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(real.inputText("Set Default VAT Rate", "New VAT Rate", "Enter the new global VAT Rate", "20"),
             QString("17.5"));

    // The text in the box is handed back whichever button closed the dialog.
    whenModal([](QWidget* w) {
        w->findChild<QLineEdit*>("InputEdit")->setText("21");
        w->findChild<QDialogButtonBox*>("ButtonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    InputAnswer a = real.inputTask({.title = "Set Default VAT Rate", .input = InputKind::Text, .text = "20"});
    QCOMPARE(a.button, int(QMessageBox::Cancel));
    QCOMPARE(a.text, "21");

    // A masked box hides what is typed and still hands it back.
    whenModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>("InputEdit");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        edit->setText("1234");
        w->findChild<QDialogButtonBox*>("ButtonBox")->button(QDialogButtonBox::Ok)->click();
    });
    a = real.inputTask({.title = "Enter Pin", .input = InputKind::Text, .masked = true});
    QCOMPARE(a.text, "1234");

    whenModal([](QWidget* w) {
        w->findChild<QDateEdit*>("InputDate")->setDate(QDate(2026, 4, 12));
        w->findChild<QCommandLinkButton*>("Command100")->click();
    });
    a = real.inputTask({.title = "Top Copy Received", .commands = {"&Top Copy received", "C&ancel"},
                        .input = InputKind::Date, .date = QDate(2026, 1, 1)});
    QCOMPARE(a.button, FirstCommand);
    QCOMPARE(a.date, QDate(2026, 4, 12));

    // Enter in the box presses the default button ("&Ok" of "&Cancel", "&Ok").
    whenModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>("InputEdit");
        edit->setText("Granite");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    a = real.inputTask({.title = "New Stone Group", .instruction = "Enter Name for new stone group",
                        .commands = {"&Cancel", "&Ok"}, .commandLinks = false,
                        .defaultButton = FirstCommand + 1});
    QCOMPARE(a.button, FirstCommand + 1);
    QCOMPARE(a.text, "Granite");

    whenModal([](QWidget* w) { w->close(); });
    QCOMPARE(real.inputNumber("N", "I", "C", 2.5), std::nullopt);
}

void PromptsTest::realMessageBoxAndInputBox()
{
    RealPrompts real;

    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box)
            box->button(QMessageBox::No)->click();
    });
    QCOMPARE(real.question("Q", "Sure?"), QMessageBox::No);

    whenModal([](QWidget* w) {
        auto* box = qobject_cast<QInputDialog*>(w);
        if (box) {
            box->setTextValue("007");
            box->accept();
        }
    });
    QCOMPARE(real.inputBox("User Name", "Please Enter a three charcater ID for this computer", ""),
             QString("007"));

    whenModal([](QWidget* w) { w->close(); });
    QCOMPARE(real.inputBox("Enter Reason", "Why", "Changed at customers request"),
             QString("Changed at customers request"));
}

void PromptsTest::modalSeamRunsHandler()
{
    ScriptedPrompts script;
    PromptOverride use(script);
    script.answer(FirstCommand + 1);

    int shownWhenDriven = -1;
    script.onModal("NameForm", [&](QDialog& d) {
        auto& dlg = static_cast<NameDialog&>(d);
        shownWhenDriven = dlg.shown;
        QTest::keyClicks(dlg.findChild<QLineEdit*>("NameEdit"), "O'Brien");
        QTest::mouseClick(dlg.findChild<QPushButton*>("AskButton"), Qt::LeftButton);
        QTest::mouseClick(dlg.findChild<QPushButton*>("DoneButton"), Qt::LeftButton);
        return 42; // ignored: "Done" closed the window with its own result
    });

    NameDialog dlg;
    dlg.setObjectName("NameForm");
    dlg.setWindowTitle("Name");
    QCOMPARE(execModal(dlg), int(QDialog::Accepted));
    QCOMPARE(shownWhenDriven, 1); // shown before the handler ran
    QCOMPARE(dlg.edit->text(), "O'Brien");
    QCOMPARE(dlg.answer, 101);
    QVERIFY(!dlg.isVisible());

    const QList<Question>& q = script.questions();
    QCOMPARE(q.size(), 2);
    QCOMPARE(q[0].kind, Question::Kind::Modal);
    QCOMPARE(q[0].window, "NameForm");
    QCOMPARE(q[0].title, "Name");
    QCOMPARE(q[0].answer, int(QDialog::Accepted));
    QCOMPARE(q[1].title, "Sure?");
}

void PromptsTest::modalSeamClosesWithHandlerResult()
{
    ScriptedPrompts script;
    PromptOverride use(script);
    // Matched by class name when no handler has the object name.
    script.onModal("NameDialog", [](QDialog&) { return 5; });

    NameDialog dlg;
    int finished = -1;
    connect(&dlg, &QDialog::finished, this, [&finished](int r) { finished = r; });
    QCOMPARE(execModal(dlg), 5);
    QCOMPARE(finished, 5);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.windowModality(), Qt::NonModal);

    // Shown again, it is driven again.
    QCOMPARE(execModal(dlg), 5);
    QCOMPARE(dlg.shown, 2);
}

void PromptsTest::modalSeamWithoutHandlerFailsLoudly()
{
    ScriptedPrompts script;
    PromptOverride use(script);
    NameDialog dlg;
    dlg.setObjectName("PaymentsForm");
    try {
        execModal(dlg);
        QFAIL("no exception");
    } catch (const ScriptError& e) {
        QVERIFY2(QString(e.what()).contains("PaymentsForm"), e.what());
    }
    QVERIFY(!dlg.isVisible());
}

void PromptsTest::realModalSeamExecs()
{
    NameDialog dlg;
    whenModal([](QWidget* w) {
        if (auto* done = w->findChild<QPushButton*>("DoneButton"))
            done->click();
    });
    QCOMPARE(execModal(dlg), int(QDialog::Accepted));
}

QTEST_MAIN(PromptsTest)
#include "tst_prompts.moc"
