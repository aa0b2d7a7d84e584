// The remove-and-restore dialog, its price defaults and the previous-order view over a fresh
// data folder with the rows a workshop starts with, driven through their controls, the
// scripted prompts and the modal seam, and read back from the tables; and the order editor
// pricing the job it stores.

#include "WidgetSteps.h"
#include "OrderSteps.h"
#include "DataFolder.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "extras/PaperworkLinks.h"
#include "extras/RemoveAndRestore.h"
#include "extras/frmRNR.h"
#include "extras/frmRnRDefaults.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "reports/frmReports.h"
#include "tools/qvdata/Seed.h"
#include "ui/DbControls.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using engine::TableView;
using extras::RemoveAndRestore;

using namespace testui;
using namespace testorder;

namespace {

// Every test runs on this day: init fixes the clock at noon on it, and locationQuestions passes it
// as "today". So a returned date of 2024-03-02 counts as later than today, and 2024-02-10 as
// earlier.
const QDate kToday(2024, 3, 1);

QLineEdit* box(QWidget& w, const char* name)
{
    // Finds the named line edit inside the widget through the child lookup from the widget steps.
    return child<QLineEdit>(w, name);
}

// Types into a box key by key (replacing what it held), without leaving it.
void typeKeys(QWidget& w, const char* name, const QString& keys)
{
    // The select-all and Backspace empty the box first, so the keys replace its text. With no keys
    // the box is just left empty, which is how the tests clear a price.
    QLineEdit* edit = box(w, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Each character goes as its own key click, so a handler that reacts to every keystroke runs
    // once per character. That is how a refused "." or "!" gets dropped mid-word.
    for (const QChar c : keys)
        QTest::keyClicks(edit, QString(c));
}

// Types into a box and leaves it with Enter.
void type(QWidget& w, const char* name, const QString& keys)
{
    typeKeys(w, name, keys);
    // The box is looked up again by name so that the Return goes to the same edit that was typed
    // into. The dialog treats Return as leaving the box and works out the other prices then.
    QTest::keyClick(box(w, name), Qt::Key_Return);
}

QStringList texts(QWidget& w, std::initializer_list<const char*> names)
{
    // The texts come back in the order the names were given, so a comparison can list them in that
    // order.
    QStringList out;
    for (const char* n : names)
        out << box(w, n)->text();
    return out;
}

ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    // Copies `steps` into the handler that ScriptedPrompts calls when the dialog it is registered
    // for would be shown modally. The steps run while the dialog is up. The handler then reports
    // Rejected whatever they did, so the tests judge the outcome from the stored rows, not from
    // this result.
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

// The order's R&R rows as stored, each "field=value" for the fields asked.
QStringList rnrRows(const QString& orderNo, const QStringList& fields)
{
    // Opens its own view of the R&R table over the alias connection, filtered to the order, so it
    // reads what was written rather than what a dialog still holds.
    TableView r(data::Alias::connection(), dm().RNRTable->table());
    r.setFilter(RemoveAndRestore::orderFilter(orderNo));
    r.setFiltered(true);
    r.open();
    QStringList out;
    for (int row = 0; row < r.recordCount(); ++row) {
        QStringList values;
        for (const QString& f : fields) {
            // Looks each field up by name, so fields come out in the order asked, not the table's
            // order.
            const QVariant v = r.valueAt(row, r.fieldIndex(f));
            // Dates are written as ISO text, so "2024-04-20" can be compared directly; an empty
            // date comes out empty. Other values use plain toString, so a stored 100.0 reads
            // "100".
            values << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        // Fields are joined with '|' into one string per row. Two empty fields give "|", and an
        // order with no rows gives an empty list.
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// Filled by recordRun, one entry per job-sheet run, and emptied in init.
QList<int> printedKinds;
bool recordRun(TReportsForm& host)
{
    // Records the document kind, negated when NoPreview is set. A positive entry therefore means
    // the run went through the preview.
    printedKinds << (host.NoPreview ? -host.DocumentKind : host.DocumentKind);
    return false;
}

}  // namespace

// Each test gets a fresh data folder with seeded rows, new data modules and an empty prompt
// script. Prompts and modal dialogs are answered by the script, and cleanup fails the test if any
// scripted answer or handler was left unused.
class TestRnR : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    // Created after the seed rows are written, so the modules open on the seeded folder. They are
    // reset before the folder is removed.
    std::unique_ptr<data::DataModules> modules;
    // Records every question asked, and serves both the queued answers and the per-dialog modal
    // handlers.
    ui::ScriptedPrompts script;
    // While this override is alive, prompts go to `script`. It is reset before the modules so that
    // no prompt raised during teardown is left without a handler.
    std::unique_ptr<ui::PromptOverride> useScript;

    QStringList messages() const
    {
        QStringList out;
        for (const ui::Question& q : script.questions())
            if (q.kind == ui::Question::Kind::Message)
                out << q.content;
        return out;
    }

    QList<ui::Question> tasks() const
    {
        QList<ui::Question> out;
        for (const ui::Question& q : script.questions())
            if (q.kind == ui::Question::Kind::Task)
                out << q;
        return out;
    }

    // An order with the new-order defaults and these values, current in the header view.
    QString addOrder(const QVariantMap& values)
    {
        TableView& h = head();
        // Clears any filter so the appended row lands in the full header table and stays current
        // there.
        h.setFiltered(false);
        h.append();
        // The order number is read right after append and before the values are set, so it is the
        // one the new-order defaults gave.
        const QString no = h.fieldByName(s("OrderNo")).asString();
        h.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            h.setValue(it.key(), it.value());
        h.post();
        // Advances the fixed clock after each post, so orders added in one test do not share a
        // clock reading.
        platform::Clock::advance(1000);
        return no;
    }

    void addRnRRow(const QString& orderNo, const QVariantMap& values)
    {
        // The order number is set last, so it overrides any "OrderNo" in `values`.
        QVariantMap row = values;
        row[s("OrderNo")] = orderNo;
        // Writes the row straight into RNR.DB, bypassing the dialog. The refresh then lets the
        // module's R&R table see the row.
        testdb::writeRow(s("RNR.DB"), row);
        dm().RNRTable->refresh();
    }

    void setDefaults()
    {
        TableView& o = *dm().OptionsTable;
        // The kerb prices use the "RR" keys. Both sets are net, VAT and gross at 20%: 150/30/180
        // for the head stone and 75/15/90 for kerbs. These are what a ticked box fills in.
        for (const auto& [key, value] : {std::pair{"HeadExcVat", "150"}, {"HeadVat", "30"}, {"HeadIncVat", "180"},
                                         {"RRExcVat", "75"}, {"RRVAT", "15"}, {"RRIncVat", "90"}})
            data::Options::write(o, QLatin1String(key), QLatin1String(value));
    }

    // Opens the R&R dialog on the current order at 20%, driven by `steps`.
    void runRnR(const std::function<void(QDialog&)>& steps)
    {
        // The handler is registered before opening, because opening blocks until the modal handler
        // returns. The 20 passed to the open call is the VAT rate behind every worked price below.
        script.onModal(s("RNRForm"), drive(steps));
        extras::openRemoveAndRestore(nullptr, 20);
    }

private slots:
    void initTestCase()
    {
        // A UK English locale, so the dates in questions read "10/02/2024" and prices use '.' as
        // the decimal point.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        // The clock is fixed before the seed rows and modules exist, so anything stamped while
        // they are set up uses kToday.
        platform::Clock::setFixed(QDateTime(kToday, QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        // Clears answers and questions left by the last test before the override is put back in
        // place.
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
        printedKinds.clear();
    }

    void cleanup()
    {
        // A scripted answer or handler that was never used means a question the test expected was
        // not asked.
        QCOMPARE(script.remaining(), 0);
        // Clears the editor links that editorPricesTheJob installs, so they cannot reach the next
        // test. Teardown then runs in the reverse order of init.
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- the dialog

    void priceRowsKeepInStep()
    {
        // The order's RNR flag and its stored row, with a zero head price, bring the dialog up
        // with the head stone ticked.
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("RNR"), true}});
        addRnRRow(no, {{s("HeadExcVat"), 0.0}});
        runRnR([&](QDialog& d) {
            QVERIFY(child<QCheckBox>(d, "HeadStoneCB")->isChecked());
            QVERIFY(!child<QWidget>(d, "HeadPriceRow")->isHidden());
            QVERIFY(child<QWidget>(d, "KerbPriceRow")->isHidden());
            QCOMPARE(d.focusWidget(), box(d, "HeadExcVatEdit"));
            // Typing zeroes the other two; leaving works them out.
            typeKeys(d, "HeadExcVatEdit", s("100"));
            // While the net is being typed the VAT and gross show 0.00. They are only worked out
            // when the box is left.
            QCOMPARE(texts(d, {"HeadVatEdit", "HeadIncVatEdit"}), (QStringList{s("0.00"), s("0.00")}));
            QTest::keyClick(box(d, "HeadExcVatEdit"), Qt::Key_Return);
            // 100 net at 20% gives VAT 20 and gross 120.
            QCOMPARE(texts(d, {"HeadExcVatEdit", "HeadVatEdit", "HeadIncVatEdit"}),
                     (QStringList{s("100"), s("20"), s("120")}));
            // The gross is worked from as it is typed.
            typeKeys(d, "HeadIncVatEdit", s("60"));
            // The gross 60 is divided by 1.2, giving net 50 and VAT 10.
            QCOMPARE(texts(d, {"HeadExcVatEdit", "HeadVatEdit", "HeadIncVatEdit"}), (QStringList{s("50"), s("10"), s("60")}));
            typeKeys(d, "HeadIncVatEdit", s("0.01"));
            // A gross of 0.01 gives a net of about 0.0083, which shows as 0.00, and so does the
            // VAT.
            QCOMPARE(texts(d, {"HeadExcVatEdit", "HeadVatEdit"}), (QStringList{s("0.00"), s("0.00")}));
            // One decimal point in a net box; the second is refused and said so.
            typeKeys(d, "HeadExcVatEdit", s("12.5.0"));
            // The second "." is dropped and the "0" after it still goes in, so "12.5.0" becomes
            // "12.50".
            QCOMPARE(box(d, "HeadExcVatEdit")->text(), s("12.50"));
            QCOMPARE(messages(), QStringList{s("Only one . please")});
            click(d, "DoneButton");
        });
        // The stored row follows the last net typed: 12.5 net, 2.5 VAT, 15 gross.
        QCOMPARE(rnrRows(no, {s("HeadExcVat"), s("HeadVAT"), s("HeadIncVat")}), QStringList{s("12.5|2.5|15")});
    }

    void jobReferenceShowsThePreviousOrder()
    {
        // The earlier order carries the inscription the previous-order view must show. Its job
        // number is read from its stored row.
        const QString earlier = addOrder({{s("Name"), s("Joan Hill")}, {s("Inscription"), s("IN LOVING MEMORY")}});
        const QString jobNo = stored(earlier).fieldByName(s("JobNo")).asString();
        const QString no = addOrder({{s("Name"), s("Ann Evans")}});
        runRnR([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), s("Remove & Refix - Ann Evans"));
            auto* more = child(d, "PrevOrderButton");
            QVERIFY(more->isHidden());
            // Lower-case letters come out as capitals and "!" is refused, so seven typed
            // characters leave the first seven characters of the job number.
            typeKeys(d, "JobRefEdit", jobNo.left(7).toLower() + s("!"));  // capitals only, "!" refused
            QCOMPARE(box(d, "JobRefEdit")->text(), jobNo.left(7));
            QVERIFY(more->isHidden());
            QTest::keyClicks(box(d, "JobRefEdit"), jobNo.right(1).toLower());
            // The "..." button appears only once the whole job number is in the box, and goes
            // again as soon as a character is removed.
            QVERIFY(!more->isHidden());
            QTest::keyClick(box(d, "JobRefEdit"), Qt::Key_Backspace);
            QVERIFY(more->isHidden());
            QTest::keyClicks(box(d, "JobRefEdit"), jobNo.right(1));
            // Ticks the head stone so there is a job to store before the view opens.
            child<QCheckBox>(d, "HeadStoneCB")->click();
            // Registered inside the R&R steps, just before the click that opens the view. The R&R
            // dialog is hidden while the view is up and visible again afterwards.
            script.onModal(s("PreviousOrderForm"), drive([&](QDialog& prev) {
                QVERIFY(!d.isVisible());
                QCOMPARE(prev.windowTitle(), s("Previous Order"));
                QCOMPARE(box(prev, "NameEdit")->text(), s("Joan Hill"));
                QCOMPARE(box(prev, "OrderNoEdit")->text(), earlier);
                QCOMPARE(child<QTextEdit>(prev, "InscriptionMemo")->toPlainText(), s("IN LOVING MEMORY"));
                // "..." stored the job before it opened the view.
                QCOMPARE(rnrRows(no, {s("JobRef")}), QStringList{jobNo});
                click(prev, "DoneButton");
            }));
            click(d, "PrevOrderButton");
            QVERIFY(d.isVisible());
            click(d, "DoneButton");
        });
        // Viewing the earlier order leaves the header on the order being edited.
        QCOMPARE(head().fieldByName(s("OrderNo")).asString(), no);  // still on the order
    }

    void returnedJobOpensAsReturnedAndAsksNothing()
    {
        // The order's interment flag shows as the dialog's tick. The stored row is already
        // Returned with both dates, which is the "already returned" case in locationQuestions, so
        // no question follows.
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("RNR"), true}, {s("IsInterment"), true}});
        addRnRRow(no, {{s("CurrentLocation"), extras::kReturned}, {s("ReturnedOn"), QDate(2024, 2, 1)},
                       {s("RemovedOn"), QDate(2024, 1, 5)}, {s("Name"), s("EVANS")}, {s("HeadExcVat"), 100.0},
                       {s("HeadVAT"), 20.0}, {s("HeadIncVat"), 120.0}});
        runRnR([&](QDialog& d) {
            QCOMPARE(child<QComboBox>(d, "CurrentSiteCombo")->currentText(), s("Returned"));
            QCOMPARE(box(d, "NameOnStoneEdit")->text(), s("EVANS"));
            QVERIFY(child<QCheckBox>(d, "InternmentCB")->isChecked());
            QCOMPARE(child<ui::DbDateEdit>(d, "ReturnedOnDate")->value(), QDate(2024, 2, 1));
            QCOMPARE(texts(d, {"HeadExcVatEdit", "HeadVatEdit", "HeadIncVatEdit"}), (QStringList{s("100"), s("20"), s("120")}));
            // A stored price stays when the box is ticked again.
            child<QCheckBox>(d, "HeadStoneCB")->click();
            child<QCheckBox>(d, "HeadStoneCB")->click();
            QCOMPARE(box(d, "HeadExcVatEdit")->text(), s("100"));
            click(d, "DoneButton");
        });
        QVERIFY(tasks().isEmpty());
        QCOMPARE(rnrRows(no, {s("CurrentLocation"), s("HeadExcVat")}), QStringList{s("Returned|100")});
    }

    void nothingTickedAsksWhatToRemove()
    {
        // The defaults are set so that choosing "Remove Both" fills both price sets.
        setDefaults();
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("DueDate"), QDate(2024, 5, 1)}});
        // Queued before the dialog opens. FirstCommand + 2 picks the third button of the question
        // raised when Done is clicked with nothing ticked.
        script.answer(ui::FirstCommand + 2);  // "&Remove Both"
        runRnR([&](QDialog& d) {
            QVERIFY(!child<QCheckBox>(d, "HeadStoneCB")->isChecked());
            // Remove-before starts from the order's due date. The date set here is written back to
            // the order's DueDate.
            QCOMPARE(child<ui::DbDateEdit>(d, "RemoveBeforeDate")->value(), QDate(2024, 5, 1));
            child<ui::DbDateEdit>(d, "RemoveBeforeDate")->setValue(QDate(2024, 4, 20));
            click(d, "DoneButton");
        });
        const ui::Question q = tasks().first();
        QCOMPARE(q.title, s("Remove What?"));
        QCOMPARE(q.instruction, s("You have not indicated what is to be removed"));
        QCOMPARE(q.buttons, (QStringList{s("&Head Stone Removal"), s("&Kerb Removal"), s("&Remove Both"),
                                         s("&Yes, Let me change it manually"), s("&No, Leave it as is")}));
        TableView& o = stored(no);
        QVERIFY(o.fieldByName(s("RNR")).asBoolean());
        QVERIFY(o.fieldByName(s("RNRKerb")).asBoolean());
        QCOMPARE(o.fieldByName(s("DueDate")).asDate(), QDate(2024, 4, 20));
        // The new row takes the default prices, the location "Not Collected" and the customer name
        // in capitals.
        QCOMPARE(rnrRows(no, {s("HeadExcVat"), s("HeadVAT"), s("HeadIncVat"), s("KerbExcVat"), s("KerbVAT"),
                              s("KerbIncVat"), s("RemoveBefore"), s("CurrentLocation"), s("Name")}),
                 QStringList{s("150|30|180|75|15|90|2024-04-20|Not Collected|ANN EVANS")});
    }

    void nothingTickedStoresNoJob()
    {
        // "&No, Leave it as is" with nothing ticked: no R&R job appears ...
        const QString no = addOrder({{s("Name"), s("Ann Evans")}});
        // FirstCommand + 4 is the fifth button, "&No, Leave it as is".
        script.answer(ui::FirstCommand + 4);
        runRnR([&](QDialog& d) { click(d, "DoneButton"); });
        QCOMPARE(rnrRows(no, {s("OrderNo")}), QStringList());
        // ... and one whose boxes are both unticked goes.
        addRnRRow(no, {{s("HeadExcVat"), 100.0}});
        // Setting RNR on the order makes the head box start ticked over the stored row. The click
        // inside the steps unticks it, leaving nothing ticked.
        head().edit();
        head().setValue(s("RNR"), true);
        head().post();
        runRnR([&](QDialog& d) {
            child<QCheckBox>(d, "HeadStoneCB")->click();
            script.answer(ui::FirstCommand + 3);  // "&Yes, Let me change it manually" stays open
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            script.answer(ui::FirstCommand + 4);
            click(d, "DoneButton");
        });
        QCOMPARE(rnrRows(no, {s("OrderNo")}), QStringList());
        // Leaving it as is, with nothing ticked, deletes the row and clears the order's RNR flag.
        QVERIFY(!stored(no).fieldByName(s("RNR")).asBoolean());
    }

    void kerbsWithoutPriceAreDropped()
    {
        setDefaults();
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("RNR"), true}});
        runRnR([&](QDialog& d) {
            child<QCheckBox>(d, "KerbsCB")->click();
            // Ticking kerbs fills in the kerb defaults written by setDefaults.
            QCOMPARE(texts(d, {"KerbExcVatEdit", "KerbVatEdit", "KerbIncVatEdit"}), (QStringList{s("75"), s("15"), s("90")}));
            typeKeys(d, "KerbExcVatEdit", QString());
            d.reject();  // Escape: closing in any way stores the job
        });
        // On closing with an empty kerb net, the user is told, the kerb flag is cleared and the
        // kerb prices are stored as zero.
        QCOMPARE(messages(), QStringList{s("No Price was entered so Kerb R&&R was removed from order")});
        QVERIFY(!stored(no).fieldByName(s("RNRKerb")).asBoolean());
        QCOMPARE(rnrRows(no, {s("KerbExcVat"), s("KerbVAT"), s("KerbIncVat")}), QStringList{s("0|0|0")});
    }

    void emptyHeadPriceWritesNothing()
    {
        // The head stone ticked with no price: refused, naming the box, before anything is
        // written; the dialog stays open to be put right.
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("DueDate"), QDate(2024, 5, 1)}});
        runRnR([&](QDialog& d) {
            child<QCheckBox>(d, "HeadStoneCB")->click();
            // No defaults are set here, and the box is emptied, so the head stone is ticked with
            // no price at all.
            typeKeys(d, "HeadExcVatEdit", QString());
            child<ui::DbDateEdit>(d, "RemoveBeforeDate")->setValue(QDate(2024, 4, 2));
            click(d, "DoneButton");
            QVERIFY(d.isVisible());
            QCOMPARE(d.focusWidget(), box(d, "HeadExcVatEdit"));
            // The refusal names the box by its label, and focus goes back to that box.
            QVERIFY(script.questions().last().content.contains(s("\"Head Stone Exc. VAT\"")));
            // The refusal comes before anything is written: the order's flag is unset, its due
            // date is unchanged and there is no R&R row.
            QVERIFY(!stored(no).fieldByName(s("RNR")).asBoolean());
            QCOMPARE(stored(no).fieldByName(s("DueDate")).asDate(), QDate(2024, 5, 1));
            QCOMPARE(rnrRows(no, {s("OrderNo")}), QStringList());
            type(d, "HeadExcVatEdit", s("90"));
            click(d, "DoneButton");
        });
        QVERIFY(stored(no).fieldByName(s("RNR")).asBoolean());
        QCOMPARE(stored(no).fieldByName(s("DueDate")).asDate(), QDate(2024, 4, 2));
        // 90 net at 20% gives 108 gross.
        QCOMPARE(rnrRows(no, {s("HeadExcVat"), s("HeadIncVat")}), QStringList{s("90|108")});
    }

    void emptyRemoveBeforeKeepsTheDueDate()
    {
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("DueDate"), QDate(2024, 5, 1)}, {s("RNR"), true}});
        addRnRRow(no, {{s("HeadExcVat"), 100.0}, {s("HeadVAT"), 20.0}, {s("HeadIncVat"), 120.0},
                       {s("BurialDate"), QDate(2024, 2, 2)}});
        runRnR([&](QDialog& d) {
            // An emptied remove-before date leaves the order's DueDate at 2024-05-01, while the
            // emptied burial date is stored empty.
            child<ui::DbDateEdit>(d, "RemoveBeforeDate")->setValue(QDate());
            child<ui::DbDateEdit>(d, "BurialDate")->setValue(QDate());  // an emptied date is emptied
            click(d, "DoneButton");
        });
        QCOMPARE(stored(no).fieldByName(s("DueDate")).asDate(), QDate(2024, 5, 1));
        QCOMPARE(rnrRows(no, {s("RemoveBefore"), s("BurialDate")}), QStringList{s("|")});
    }

    void locationQuestions_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QDate>("removed");
        QTest::addColumn<QDate>("returned");
        // Rows with an empty title expect no question at all.
        QTest::addColumn<QString>("title");  // empty: no question
        QTest::addColumn<QString>("content");
        // Each question's content is a sentence, two "\r" and then the question asked.
        const QString returnedAsk = s("\r\rDo you want to change the location to \"Returned\"?");
        const QString workyardAsk = s("\r\rDo you want to change the location to \"In Workyard\"?");
        // A returned date earlier than today is quoted as dd/MM/yyyy. A returned date of today is
        // worded "today" instead of quoting the date.
        QTest::newRow("returned earlier") << s("In Workyard") << QDate() << QDate(2024, 2, 10) << s("Returned Date Set")
                                          << s("Current location is In Workyard, but, a returned date of \"10/02/2024\" "
                                               "has been set indicating the stone has been returned.")
                                                 + returnedAsk;
        QTest::newRow("returned today") << s("Not Collected") << QDate(2024, 2, 1) << kToday << s("Returned Date Set")
                                        << s("Current location is Not Collected, but, the retuned date indicates it "
                                             "was returned today.")
                                               + returnedAsk;
        // A date later than kToday raises nothing, and neither does a location that already
        // matches its date.
        QTest::newRow("returned later") << s("In Workyard") << QDate(2024, 2, 1) << QDate(2024, 3, 2) << QString()
                                        << QString();
        QTest::newRow("already returned") << s("Returned") << QDate(2024, 2, 1) << QDate(2024, 2, 10) << QString()
                                          << QString();
        // A removed date while "Not Collected" asks about "In Workyard"; a removed date while
        // already "In Workyard" does not.
        QTest::newRow("removed earlier") << s("Not Collected") << QDate(2024, 2, 10) << QDate() << s("Removed Date Set")
                                         << s("Current location is Not Collected, but, a removed date of \"10/02/2024\" "
                                              "has been set indicating the stone has been collected.")
                                                + workyardAsk;
        QTest::newRow("removed today") << s("Not Collected") << kToday << QDate() << s("Removed Date Set")
                                       << s("Current location is Not Collected, but, the Removed date indicates it was "
                                            "collected today.")
                                              + workyardAsk;
        QTest::newRow("in the workyard") << s("In Workyard") << QDate(2024, 2, 10) << QDate() << QString() << QString();
        QTest::newRow("removed later") << s("Not Collected") << QDate(2024, 3, 9) << QDate() << QString() << QString();
    }

    void locationQuestions()
    {
        QFETCH(QString, location);
        QFETCH(QDate, removed);
        QFETCH(QDate, returned);
        QFETCH(QString, title);
        QFETCH(QString, content);
        // Calls the rule directly with kToday as today, without opening the dialog. A question is
        // expected exactly when the row gives a title.
        const auto q = RemoveAndRestore::locationQuestion(location, removed, returned, kToday);
        QCOMPARE(q.has_value(), !title.isEmpty());
        if (q) {
            QCOMPARE(q->title, title);
            QCOMPARE(q->content, content);
        }
    }

    void removedDateMovesTheStoneWhenAsked()
    {
        const QString no = addOrder({{s("Name"), s("Ann Evans")}, {s("RNR"), true}});
        addRnRRow(no, {{s("HeadExcVat"), 100.0}, {s("HeadVAT"), 20.0}, {s("HeadIncVat"), 120.0}});
        // The first button answers yes to the location question raised on Done.
        script.answer(ui::FirstCommand);  // "&Yes, Update the location"
        runRnR([&](QDialog& d) {
            // 2024-02-27 is before kToday on a row that starts "Not Collected", which is the
            // "removed earlier" case.
            child<ui::DbDateEdit>(d, "RemovedOnDate")->setValue(QDate(2024, 2, 27));
            click(d, "DoneButton");
        });
        const ui::Question q = tasks().first();
        QCOMPARE(q.title, s("Removed Date Set"));
        QCOMPARE(q.instruction, s("Update Current Location"));
        QCOMPARE(q.buttons, (QStringList{s("&Yes, Update the location"), s("&No, Leave it as is")}));
        QCOMPARE(rnrRows(no, {s("CurrentLocation"), s("RemovedOn")}), QStringList{s("In Workyard|2024-02-27")});
    }

    void printStoresThenPrintsTheJobSheet()
    {
        const QString no = addOrder({{s("Name"), s("Ann Evans")}});
        // A temporary folder gives the report host its own path for the run.
        QTemporaryDir reports;
        TReportsForm host(reports.path() + QLatin1Char('/'));
        host.NoPreview = true;
        // recordRun stands in for the job sheet's steps, so printing records the kind instead of
        // producing output.
        host.setDocumentSteps(reports::RnRJobSheet, &recordRun);
        runRnR([&](QDialog& d) {
            child<QCheckBox>(d, "HeadStoneCB")->click();
            type(d, "HeadExcVatEdit", s("100"));
            click(d, "PrintButton");
            // By the time the sheet is printed, the job is already stored with 120 gross.
            QCOMPARE(printedKinds, QList<int>{reports::RnRJobSheet});  // in the preview
            QCOMPARE(rnrRows(no, {s("HeadIncVat")}), QStringList{s("120")});
            click(d, "DoneButton");
        });
    }

    // ---------------------------------------------------------------- defaults dialog

    void defaultsDialogMakesMissingSettings()
    {
        // A new data folder has none of the six settings.
        script.onModal(s("RnRDefaultsForm"), drive([&](QDialog& d) {
            // Opening with none of the six settings raises two messages, one for the head stone
            // keys and one for the kerb keys, and the boxes show 0.00.
            QCOMPARE(d.windowTitle(), s("RnR Price Defaults"));
            QCOMPARE(messages(), (QStringList{s("These optios were not found:\rHeadExcVat\rHeadVat\rHeadIncVat"),
                                              s("These optios were not found:\rExcVat\rRRVAT\rIncVat")}));
            QCOMPARE(texts(d, {"HeadExcVatEdit", "HeadVatEdit", "HeadIncVatEdit"}),
                     (QStringList{s("0.00"), s("0.00"), s("0.00")}));
            type(d, "HeadExcVatEdit", s("150"));
            // Typing the kerb gross works out the net and VAT without leaving the box: 90 / 1.2 =
            // 75, and 15 VAT.
            typeKeys(d, "KerbIncVatEdit", s("90"));
            QCOMPARE(texts(d, {"KerbExcVatEdit", "KerbVatEdit"}), (QStringList{s("75"), s("15")}));
            click(d, "DoneButton");
        }));
        extras::openRnRDefaults(nullptr, 20);
        TableView& o = *dm().OptionsTable;
        QStringList values;
        for (const char* key : {"HeadExcVat", "HeadVat", "HeadIncVat", "RRExcVat", "RRVAT", "RRIncVat"})
            values << data::Options::read(o, QLatin1String(key)).value_or(s("missing"));
        QCOMPARE(values, (QStringList{s("150"), s("30"), s("180"), s("75"), s("15"), s("90")}));

        // Shown again, with nothing missing; "Cancel" stores nothing.
        script.clear();
        // The clear before this drops the first run's questions, so messages() sees only what the
        // second opening asks.
        script.onModal(s("RnRDefaultsForm"), drive([&](QDialog& d) {
            QVERIFY(messages().isEmpty());
            QCOMPARE(texts(d, {"KerbExcVatEdit", "KerbVatEdit", "KerbIncVatEdit"}), (QStringList{s("75"), s("15"), s("90")}));
            // The change typed here is discarded by Cancel, so the stored kerb net stays 75.
            type(d, "KerbExcVatEdit", s("1"));
            click(d, "CancelButton");
        }));
        extras::openRnRDefaults(nullptr, 20);
        QCOMPARE(data::Options::read(o, s("RRExcVat")), std::optional<QString>(s("75")));
    }

    // ---------------------------------------------------------------- through the order editor

    void editorPricesTheJob()
    {
        setDefaults();
        // The paperwork links let the editor's R&R box open the R&R dialog, which comes up
        // parented to the editor while the editor is hidden.
        extras::installPaperworkLinks();
        const QString no = addOrder({{s("Name"), s("Ann Evans")}});
        script.onModal(s("OrderForm"), drive([&](QDialog& editor) {
            // The R&R handler is registered inside the editor's steps, so it is in place before
            // the click that opens the dialog.
            script.onModal(s("RNRForm"), drive([&](QDialog& d) {
                QVERIFY(!editor.isVisible());
                QCOMPARE(d.parentWidget(), &editor);
                child<QCheckBox>(d, "HeadStoneCB")->click();
                child<QCheckBox>(d, "KerbsCB")->click();
                type(d, "KerbExcVatEdit", s("50"));
                click(d, "DoneButton");
            }));
            child<QCheckBox>(editor, "RNRCB")->click();
            QVERIFY(child<QCheckBox>(editor, "RNRCB")->isChecked());
        }));
        // The order is found in the unfiltered header before the editor opens, because the editor
        // works on the current order.
        head().setFiltered(false);
        QVERIFY(head().locate(s("OrderNo"), no));
        order_editor::show(nullptr, false, false);
        TableView& lines = *dm().OrderLineTable;
        lines.setFilter(RemoveAndRestore::orderFilter(no));
        lines.setFiltered(true);
        QStringList priced;
        // Only the lines whose description starts "R&R" are collected, as "description|net".
        for (int row = 0; row < lines.recordCount(); ++row)
            if (lines.valueAt(row, lines.fieldIndex(s("Description"))).toString().startsWith(s("R&R")))
                priced << lines.valueAt(row, lines.fieldIndex(s("Description"))).toString() + s("|")
                              + lines.valueAt(row, lines.fieldIndex(s("PriceExcVAT"))).toString();
        // The default head net of 150 plus the typed kerb net of 50 make one line of 200.
        QCOMPARE(priced, QStringList{s("R&R : Headstone and Kerb|200")});
        TableView& o = stored(no);
        // The total is checked as at least 200, since the order may carry other lines. The gross
        // must be 1.2 times the net.
        QVERIFY(o.fieldByName(s("TotalExcVat")).asFloat() >= 200);
        QVERIFY(qFuzzyCompare(o.fieldByName(s("TotalincVat")).asFloat(), o.fieldByName(s("TotalExcVat")).asFloat() * 1.2));
    }
};

QTEST_MAIN(TestRnR)
#include "tst_rnr.moc"
