// The job board and the due-date form over a fresh temporary data folder, driven through
// their controls with scripted prompts.

#include "DataFolder.h"
#include "TestDb.h"

#include "contacts/frmChangeDuedate.h"
#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Options.h"
#include "data/Schema.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "proofs/ProofRecords.h"
#include "shell/JobBoard.h"
#include "shell/frmMain.h"
#include "ui/BalloonTip.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

using namespace data;
using shell::JobBox;

namespace {

const QDate kToday(2026, 3, 10);
const QDateTime kNoon(kToday, QTime(12, 0));

QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

}  // namespace

class TestJobBoard : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> work;
    QString oldDir;
    std::unique_ptr<DataModules> modules;
    std::unique_ptr<ui::ScriptedPrompts> script;
    std::unique_ptr<ui::PromptOverride> use;
    std::unique_ptr<TMainForm> main;

    engine::TableView& orders() { return *OrderDM->OrderHeadTable; }

    // An order stored with the new-order defaults and then these values.
    QString addOrder(const QVariantMap& values = {})
    {
        engine::TableView& t = orders();
        t.append();
        const QString no = t.fieldByName(QStringLiteral("OrderNo")).asString();
        t.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
        return no;
    }

    void addAddition(const QString& orderNo, const QString& description, bool isAddition = true)
    {
        QVERIFY(orders().locate(QStringLiteral("OrderNo"), orderNo));
        engine::TableView& lines = *OrderDM->OrderLineTable;
        lines.append();
        lines.setValue(QStringLiteral("Description"), description);
        lines.setValue(QStringLiteral("IsAddition"), isAddition);
        lines.post();
    }

    void removeOption(const QString& key)
    {
        engine::TableView& o = *OrderDM->OptionsTable;
        if (o.locate(QStringLiteral("OptionName"), key))
            o.deleteRecord();
    }

    // Shows the board (made on first use) and lets its questions run.
    TMainForm& board()
    {
        if (!main) {
            main = std::make_unique<TMainForm>();
            main->setAttribute(Qt::WA_DontShowOnScreen);
            if (!platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")))
                script->answer(ui::FirstCommand);  // continue without the font
        }
        if (!main->isVisible()) {
            main->show();
            settle();
        }
        return *main;
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    template <typename T>
    T* child(const char* name)
    {
        T* w = main->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }

    ui::DatasetGrid* grid() { return child<ui::DatasetGrid>("JobsAdvGrid"); }
    QCheckBox* box(JobBox b)
    {
        switch (b) {
        case JobBox::ShowActive: return child<QCheckBox>("ShowActiveCB");
        case JobBox::Unpaid: return child<QCheckBox>("UnpaidCB");
        case JobBox::Incy: return child<QCheckBox>("IncyCB");
        case JobBox::Jewish: return child<QCheckBox>("JewishCB");
        case JobBox::RNR: return child<QCheckBox>("RNRCB");
        case JobBox::Permits: return child<QCheckBox>("PermitsCB");
        case JobBox::AwaitingProof: return child<QCheckBox>("AwaitingProofCB");
        }
        return nullptr;
    }

    int rowOf(const QString& orderNo)
    {
        ui::DatasetModel* m = grid()->datasetModel();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->text(r, shell::ColOrderNo) == orderNo)
                return r;
        return -1;
    }

    // Makes an order current on the board, as a click on its row does.
    void pick(const QString& orderNo)
    {
        const int row = rowOf(orderNo);
        QVERIFY2(row >= 0, qPrintable(orderNo));
        grid()->setCurrentIndex(grid()->model()->index(row, 1));
        QCOMPARE(orders().fieldByName(QStringLiteral("OrderNo")).asString(), orderNo);
    }

    // A double-click as the mouse gives it: a click, then the second press.
    void doubleClick(const QPoint& at)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }

    QAction* item(const char* name) { return child<QAction>(name); }

    ui::Question lastQuestion() const { return script->questions().last(); }

    bool asked(const QString& title) const
    {
        for (const ui::Question& q : script->questions())
            if (q.title == title)
                return true;
        return false;
    }

    QString storedOption(const QString& key) { return Options::read(*OrderDM->OptionsTable, key).value_or(txt("<none>")); }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void init()
    {
        work = std::make_unique<QTemporaryDir>();
        oldDir = QDir::currentPath();
        QDir::setCurrent(work->path());
        QFile tid(QStringLiteral("TID.txt"));
        QVERIFY(tid.open(QIODevice::WriteOnly));
        tid.write("007\r\n");
        tid.close();
        platform::Clock::setFixed(kNoon);
        Alias::use(testdb::freshParams());
        Schema::createTables(*Alias::connection());
        DataModule::messageSink() = [](const QString& text) { QFAIL(qPrintable(text)); };
        modules = std::make_unique<DataModules>();
        script = std::make_unique<ui::ScriptedPrompts>();
        use = std::make_unique<ui::PromptOverride>(*script);

        Options::write(*OrderDM->OptionsTable, QStringLiteral("VATRate"), QStringLiteral("20"));
        Options::write(*OrderDM->OptionsTable, QStringLiteral("FreeLetters"), QStringLiteral("120"));
        engine::TableView& letters = *OrderDM->LetteringTable;
        letters.append();
        letters.edit();
        letters.setValue(QStringLiteral("Description"), QStringLiteral("Gold Leaf"));
        letters.setValue(QStringLiteral("IsDefault"), true);
        letters.post();
        engine::TableView& stock = *OrderDM->AllStockTable;
        for (const QString& d : shell::FixedStockItems) {
            stock.append();
            stock.edit();
            stock.setValue(QStringLiteral("Description"), d);
            stock.post();
        }
    }

    void cleanup()
    {
        ui::BalloonTip::hideBalloon();
        main.reset();
        use.reset();
        if (script)
            QCOMPARE(script->remaining(), 0);
        script.reset();
        modules.reset();
        Alias::release();
        platform::Clock::reset();
        QDir::setCurrent(oldDir);
        work.reset();
    }

    // ---------------------------------------------------------------- the layout

    void layoutHasEveryEntry()
    {
        TMainForm& m = board();
        auto texts = [](QMenu* menu) {
            QStringList t;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    t << a->text();
            return t;
        };
        QCOMPARE(child<QToolButton>("ContactsMenuButton")->menu(), child<QMenu>("ContactsMenu"));
        QCOMPARE(texts(child<QMenu>("ContactsMenu")), (QStringList{txt("&New"), txt("&Open")}));
        QCOMPARE(texts(child<QMenu>("NewContactMenu")), (QStringList{txt("&Client"), txt("&Supplier")}));
        QCOMPARE(texts(child<QMenu>("OrdersMenu")),
                 (QStringList{txt("&New Order for New Client"), txt("N&ew Order for Regular Client"), txt("&Open"),
                              txt("Open By &Name"), txt("Open &By Custom..."), txt("Open &Cemetery Job")}));
        QCOMPARE(texts(child<QMenu>("ToolsMenu")),
                 (QStringList{txt("&Account Management"), txt("&Locations"), txt("Custom &Stones && Extras"),
                              txt("&Catalogue Manager"), txt("&Order Conditions"), txt("&Utilities"),
                              txt("Change &Defaults"), txt("&About")}));
        QCOMPARE(texts(child<QMenu>("AccountManagementMenu")),
                 (QStringList{txt("&Unpaid"), txt("&Paid (Still Active)"), txt("Past &Due (Still Active)"),
                              txt("Special &Date")}));
        QCOMPARE(texts(child<QMenu>("UtilitiesMenu")),
                 (QStringList{txt("&Custom Reports"), txt("&SQL Builder"), txt("&Backup")}));
        QCOMPARE(texts(child<QMenu>("ChangeDefaultsMenu")),
                 (QStringList{txt("&Vat Rate"), txt("&No. of free letters"), txt("&Lettering price"), txt("&Photo Tiles"),
                              txt("&R&&R"), txt("&Job Screen Colours"), txt("&Kerbs && Tubs"), txt("&E-mail Settings")}));
        QCOMPARE(texts(m.quickEditMenu()),
                 (QStringList{txt("&Change Due Date"), txt("V&iew/Edit Order Notes"), txt("&Top Copy Received"),
                              txt("&Mark as complete")}));
        QCOMPARE(child<QPushButton>("SearchButton")->toolTip(), txt("Search Orders "));
        QCOMPARE(child<QPushButton>("SectionGraveButton")->text(), txt("Section && Grave"));

        const QStringList headers = {txt("Order ID"), txt("Name"), txt("Order Date"), txt("Due Date"), txt("Location"),
                                     txt("Section"), txt("Grave No"), txt("Notes/Information"), txt("Incy"), txt("TC"),
                                     txt("Inv"), txt("CL"), txt("GA"), txt("Permit")};
        QCOMPARE(grid()->model()->columnCount(), int(headers.size()));
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(grid()->model()->headerData(c, Qt::Horizontal).toString(), headers[c]);
    }

    // A window opened from the board and closed without a change leaves the board as it
    // was: the same orders, shown again, with its filter.
    void entriesOfLaterWindowsChangeNothing()
    {
        addOrder({{txt("Name"), txt("Ann Evans")}});
        TMainForm& m = board();
        const int count = orders().recordCount();
        const qsizetype before = script->questions().size();
        script->onModal(txt("CMForm"), [](QDialog&) { return int(QDialog::Rejected); });
        item("CatalogueManagerItem")->trigger();
        QCOMPARE(orders().recordCount(), count);
        QVERIFY(m.isVisible());
        QCOMPARE(orders().filter(), shell::ActiveOrdersFilter);
        QCOMPARE(script->questions().size() - before, 1);
        QCOMPARE(lastQuestion().kind, ui::Question::Kind::Modal);
    }

    void sectionAndGraveButtonToggles()
    {
        addOrder({{txt("Name"), txt("Ann Evans")}, {txt("Section"), txt("C")}, {txt("GraveNo"), txt("12")}});
        addOrder({{txt("Name"), txt("Bob Ellis")}, {txt("Section"), txt("D")}, {txt("IsActive"), false}});
        TMainForm& m = board();
        bool boardHidden = false;
        script->onModal(txt("FilterGraveSectionForm"), [&](QDialog& d) {
            boardHidden = !m.isVisible();
            auto* section = d.findChild<QLineEdit*>(txt("SectionEdit"));
            section->setText(txt("d"));
            emit section->editingFinished();
            d.findChild<QPushButton*>(txt("ApplyButton"))->click();
            return int(QDialog::Rejected);
        });
        auto* button = child<QPushButton>("SectionGraveButton");
        button->click();
        QVERIFY(boardHidden);
        QVERIFY(m.isVisible());
        QVERIFY(m.sectionGraveFilterOn());
        QCOMPARE(button->text(), txt("Remove Filter"));
        // A completed job at the section is listed too.
        QCOMPARE(orders().filter(), txt("(Section = 'D')"));
        QCOMPARE(orders().recordCount(), 1);
        button->click();
        QVERIFY(!m.sectionGraveFilterOn());
        QCOMPARE(button->text(), txt("Section && Grave"));
        QCOMPARE(orders().filter(), shell::ActiveOrdersFilter);
        // Cancelled: active orders, the button as it was.
        script->onModal(txt("FilterGraveSectionForm"), [](QDialog&) { return int(QDialog::Rejected); });
        button->click();
        QVERIFY(!m.sectionGraveFilterOn());
        QCOMPARE(orders().filter(), txt("(IsActive)"));
        QCOMPARE(button->text(), txt("Section && Grave"));
    }

    void entriesOfTheListsOpenTheirWindows()
    {
        TMainForm& m = board();
        QStringList opened;
        for (const char* form :
             {"PaidActiveForm", "FilterAccForm", "DueAlertColourForm", "JewishJobsForm", "StockForm", "KerbEditorForm",
              "CMForm"})
            script->onModal(txt(form), [&opened, &m, form](QDialog& d) {
                opened << QString::fromLatin1(form) + (m.isVisible() ? txt(" over the board") : QString())
                              + (d.parentWidget() == &m ? QString() : txt(" without the board as parent"));
                return int(QDialog::Rejected);
            });
        item("PastDueAccountsItem")->trigger();
        item("OpenByNameItem")->trigger();
        item("JobScreenColoursItem")->trigger();
        child<QPushButton>("JewishListButton")->click();
        item("CustomStonesItem")->trigger();
        item("KerbsTubsItem")->trigger();
        item("CatalogueManagerItem")->trigger();
        QCOMPARE(opened, (QStringList{txt("PaidActiveForm"), txt("FilterAccForm"), txt("DueAlertColourForm"),
                                      txt("JewishJobsForm"), txt("StockForm"), txt("KerbEditorForm"), txt("CMForm")}));
        QVERIFY(m.isVisible());
        QCOMPARE(orders().filter(), shell::ActiveOrdersFilter);
    }

    void contactAndLocationEntriesOpenTheirWindows()
    {
        TMainForm& m = board();
        QStringList opened;
        for (const char* form : {"ClientForm", "LocationForm"})
            script->onModal(txt(form), [&opened, &m, form](QDialog&) {
                opened << QString::fromLatin1(form) + (m.isVisible() ? QStringLiteral(" over the board") : QString());
                return int(QDialog::Rejected);
            });
        const int contacts = data::OrderDM->ClientTable->recordCount();
        item("NewClientItem")->trigger();
        item("LocationsItem")->trigger();
        QCOMPARE(opened, (QStringList{txt("ClientForm"), txt("LocationForm")}));
        QVERIFY(m.isVisible());
        data::OrderDM->ClientTable->refresh();
        QCOMPARE(data::OrderDM->ClientTable->recordCount(), contacts + 1);
        QVERIFY(data::OrderDM->ClientTable->fieldByName(txt("IsClient")).asBoolean());
    }

    void sizes()
    {
        TMainForm& m = board();
        QCOMPARE(m.minimumSize(), QSize(m.initialWidth(), m.initialHeight()));
        m.resize(m.initialWidth() + 300, m.initialHeight() + 100);
        settle();
        QCOMPARE(grid()->columnWidth(shell::ColLocation), 160);
        // The notes column takes the rest: every column shows, none beyond the edge.
        int total = 0;
        for (int c = 0; c < shell::JobColumnCount; ++c)
            total += grid()->columnWidth(c);
        QCOMPARE(total, grid()->viewport()->width());
        const int notes = grid()->columnWidth(shell::ColNotes);
        m.resize(m.initialWidth() + 500, m.initialHeight() + 100);
        settle();
        QCOMPARE(grid()->columnWidth(shell::ColNotes), notes + 200);
        QCOMPARE(grid()->columnWidth(shell::ColLocation), 160);
    }

    void dateColumnsShowWholeDates()
    {
        // A locale whose short dates are long ("28 Sep 2026").
        struct LocaleBack {
            QLocale before;
            ~LocaleBack() { QLocale::setDefault(before); }
        } back;
        QLocale::setDefault(QLocale::c());
        board();
        // The text, the cell's margins either side and the grid line.
        const int margin = grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1;
        const int needed = grid()->fontMetrics().horizontalAdvance(
                               ui::valueText(engine::FieldType::Date, QDate(2026, 9, 28)))
            + 2 * margin + 1;
        for (int c : {shell::ColOrderDate, shell::ColDueDate})
            QVERIFY2(grid()->columnWidth(c) >= needed, qPrintable(QString::number(grid()->columnWidth(c))));
    }

    // ---------------------------------------------------------------- sort and filter

    void filterBoxes_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("caption");  // of the box clicked last

        const QString active = shell::ActiveOrdersFilter;
        QTest::newRow("all orders") << QStringList{txt("ShowActiveCB")} << QString() << QStringList{}
                                    << txt("&Showing all orders");
        QTest::newRow("active again") << QStringList{txt("ShowActiveCB"), txt("ShowActiveCB")} << active
                                      << QStringList{txt("ShowActiveCB")} << txt("&Showing only active orders");
        QTest::newRow("unpaid") << QStringList{txt("UnpaidCB")} << txt("(Balance > 0.005)")
                                << QStringList{txt("ShowActiveCB"), txt("UnpaidCB")} << txt("Showing only &Unpaid orders");
        QTest::newRow("unpaid off") << QStringList{txt("UnpaidCB"), txt("UnpaidCB")} << active
                                    << QStringList{txt("ShowActiveCB")} << txt("Show only &unpaid orders");
        QTest::newRow("incy") << QStringList{txt("IncyCB")} << txt("(IsActive = True) AND (Incy = True)")
                              << QStringList{txt("ShowActiveCB"), txt("IncyCB")} << txt("Showing Only &Incy");
        QTest::newRow("incy off") << QStringList{txt("IncyCB"), txt("IncyCB")} << active
                                  << QStringList{txt("ShowActiveCB")} << txt("Show Only &Incy");
        QTest::newRow("jewish, active") << QStringList{txt("JewishCB")} << txt("(IsActive = True) AND  (isJewish=True)")
                                        << QStringList{txt("ShowActiveCB"), txt("JewishCB")} << txt("Showing Only &Jewish");
        QTest::newRow("jewish, all") << QStringList{txt("ShowActiveCB"), txt("JewishCB")} << txt(" (isJewish=True)")
                                     << QStringList{txt("JewishCB")} << txt("Showing Only &Jewish");
        QTest::newRow("jewish off") << QStringList{txt("JewishCB"), txt("JewishCB")} << active
                                    << QStringList{txt("ShowActiveCB")} << txt("Show &Jewish");
        QTest::newRow("r&r, active") << QStringList{txt("RNRCB")} << txt("(IsActive = True) AND  (RnR=True)")
                                     << QStringList{txt("ShowActiveCB"), txt("RNRCB")} << txt("Showing Only &R&&R");
        QTest::newRow("r&r, all") << QStringList{txt("ShowActiveCB"), txt("RNRCB")} << txt(" (RnR=True)")
                                  << QStringList{txt("RNRCB")} << txt("Showing Only &R&&R");
        QTest::newRow("r&r off") << QStringList{txt("RNRCB"), txt("RNRCB")} << active << QStringList{txt("ShowActiveCB")}
                                 << txt("Show only &R&&R");
        // Ticking one of the four unticks the others, captions restored, their filters not applied.
        QTest::newRow("incy then jewish") << QStringList{txt("IncyCB"), txt("JewishCB")}
                                          << txt("(IsActive = True) AND  (isJewish=True)")
                                          << QStringList{txt("ShowActiveCB"), txt("JewishCB")} << txt("Showing Only &Jewish");
        QTest::newRow("r&r then unpaid") << QStringList{txt("RNRCB"), txt("UnpaidCB")} << txt("(Balance > 0.005)")
                                         << QStringList{txt("ShowActiveCB"), txt("UnpaidCB")}
                                         << txt("Showing only &Unpaid orders");
        QTest::newRow("awaiting proof, active")
            << QStringList{txt("AwaitingProofCB")} << txt("(IsActive = True) AND (ProofAwaiting = True)")
            << QStringList{txt("ShowActiveCB"), txt("AwaitingProofCB")} << txt("Showing only a&waiting proof approval");
        QTest::newRow("awaiting proof, all") << QStringList{txt("ShowActiveCB"), txt("AwaitingProofCB")}
                                             << txt("(ProofAwaiting = True)") << QStringList{txt("AwaitingProofCB")}
                                             << txt("Showing only a&waiting proof approval");
        QTest::newRow("awaiting proof then incy") << QStringList{txt("AwaitingProofCB"), txt("IncyCB")}
                                                  << txt("(IsActive = True) AND (Incy = True)")
                                                  << QStringList{txt("ShowActiveCB"), txt("IncyCB")} << txt("Showing Only &Incy");
        QTest::newRow("unpaid then incy") << QStringList{txt("UnpaidCB"), txt("IncyCB")}
                                          << txt("(IsActive = True) AND (Incy = True)")
                                          << QStringList{txt("ShowActiveCB"), txt("IncyCB")} << txt("Showing Only &Incy");
    }

    void filterBoxes()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, filter);
        QFETCH(QStringList, ticked);
        QFETCH(QString, caption);
        board();
        for (const QString& name : clicks)
            main->findChild<QCheckBox*>(name)->click();
        QCOMPARE(orders().filter(), filter);
        QVERIFY(orders().isFiltered());
        QStringList nowTicked;
        for (JobBox b : {JobBox::ShowActive, JobBox::Unpaid, JobBox::Incy, JobBox::Jewish, JobBox::RNR,
                         JobBox::AwaitingProof}) {
            if (box(b)->isChecked())
                nowTicked << box(b)->objectName();
            else if (b != JobBox::ShowActive)  // an unticked box reads as its unticked caption
                QCOMPARE(box(b)->text(), shell::jobBoxCaption(b, false));
        }
        QCOMPARE(nowTicked, ticked);
        QCOMPARE(main->findChild<QCheckBox*>(clicks.last())->text(), caption);
    }

    void unpaidHidesTheActiveBox()
    {
        board();
        QVERIFY(box(JobBox::ShowActive)->isVisible());
        box(JobBox::Unpaid)->click();
        QVERIFY(!box(JobBox::ShowActive)->isVisible());
        box(JobBox::Unpaid)->click();
        QVERIFY(box(JobBox::ShowActive)->isVisible());
        QVERIFY(child<QFrame>("SearchFooter")->isVisible());
        box(JobBox::ShowActive)->click();
        box(JobBox::ShowActive)->click();
        QVERIFY(!child<QFrame>("SearchFooter")->isVisible());
    }

    void priorityBoxWithAndWithoutActive()
    {
        const QString open = addOrder({{txt("Name"), txt("Open Priority")}, {txt("IsJewish"), true}});
        const QString done = addOrder({{txt("Name"), txt("Done Priority")}, {txt("IsJewish"), true}, {txt("IsActive"), false}});
        addOrder({{txt("Name"), txt("Plain")}});
        addOrder({{txt("Name"), txt("Inscription")}, {txt("Incy"), true}});
        board();
        QCOMPARE(orders().recordCount(), 3);
        box(JobBox::Incy)->click();
        QCOMPARE(orders().recordCount(), 1);
        box(JobBox::Jewish)->click();  // the inscription filter goes, the priority one comes
        QCOMPARE(orders().recordCount(), 1);
        QVERIFY(rowOf(open) >= 0);
        box(JobBox::Jewish)->click();
        box(JobBox::ShowActive)->click();
        box(JobBox::Jewish)->click();
        QCOMPARE(orders().recordCount(), 2);
        QVERIFY(rowOf(done) >= 0);
    }

    // Orders with a proof out and unanswered, the longest waiting first; an answered proof,
    // a draft and a completed order's proof are not chased. Unticking goes back to due dates.
    void awaitingProofListsByDateSent()
    {
        const auto sent = [this](const QString& no, const QDate& on) {
            proofs::ProofBook book(OrderDM->database()->sharedConnection(), no);
            book.create({txt("IN LOVING MEMORY"), txt("Letters"), QSizeF(600, 750), QSizeF()}, on);
            book.markSent(1, txt("post"), on);
            return book;
        };
        const QString recent = addOrder({{txt("DueDate"), QDate(2026, 3, 20)}});
        const QString oldest = addOrder({{txt("DueDate"), QDate(2026, 5, 1)}});
        const QString answered = addOrder();
        const QString draft = addOrder();
        const QString complete = addOrder({{txt("IsActive"), false}});
        sent(recent, QDate(2026, 3, 5));
        sent(oldest, QDate(2026, 2, 20));
        sent(answered, QDate(2026, 2, 1)).decide(1, true, txt("Mr Jones"), kToday, QString());
        proofs::ProofBook(OrderDM->database()->sharedConnection(), draft)
            .create({txt("IN LOVING MEMORY"), txt("Letters"), QSizeF(600, 750), QSizeF()}, kToday);
        sent(complete, QDate(2026, 1, 1));
        TMainForm& m = board();
        box(JobBox::AwaitingProof)->click();
        QCOMPARE(orders().recordCount(), 2);
        QCOMPARE(rowOf(oldest), 0);
        QCOMPARE(rowOf(recent), 1);
        const std::optional<ui::Balloon> b = m.cellBalloon(rowOf(oldest), shell::ColOrderNo);
        QVERIFY(b && b->text.endsWith(txt("Proof 1 sent by post on 20/02/2026, awaiting approval\r")));
        box(JobBox::AwaitingProof)->click();
        QCOMPARE(orders().indexName(), shell::DueDateIndex);
        QCOMPARE(rowOf(recent), 0);
    }

    void sortByOrderDate()
    {
        const QString later = addOrder({{txt("OrderDate"), QDate(2026, 2, 1)}, {txt("DueDate"), QDate(2026, 3, 1)}});
        const QString earlier = addOrder({{txt("OrderDate"), QDate(2026, 1, 1)}, {txt("DueDate"), QDate(2026, 4, 1)}});
        board();
        QCOMPARE(rowOf(later), 0);
        box(JobBox::Incy)->click();
        box(JobBox::Incy)->click();
        child<QRadioButton>("SortOrderDateRB")->click();
        QCOMPARE(orders().indexName(), shell::OrderDateIndex);
        QCOMPARE(rowOf(earlier), 0);
        QCOMPARE(orders().filter(), shell::ActiveOrdersFilter);
        child<QRadioButton>("SortDueDateRB")->click();
        QCOMPARE(orders().indexName(), shell::DueDateIndex);
        QCOMPARE(rowOf(later), 0);
    }

    void everyShowingResetsSortAndFilter()
    {
        TMainForm& m = board();
        child<QRadioButton>("SortOrderDateRB")->click();
        box(JobBox::ShowActive)->click();
        box(JobBox::Unpaid)->click();
        QVERIFY(!box(JobBox::ShowActive)->isVisible());

        QDialog other;
        other.setObjectName(txt("OtherForm"));
        bool boardHidden = false;
        script->onModal(txt("OtherForm"), [&](QDialog&) {
            boardHidden = !m.isVisible();
            return int(QDialog::Accepted);
        });
        QCOMPARE(m.whileHidden([&] { return ui::execModal(other); }), int(QDialog::Accepted));
        QVERIFY(boardHidden);
        QVERIFY(m.isVisible());
        QVERIFY(child<QRadioButton>("SortDueDateRB")->isChecked());
        QCOMPARE(orders().indexName(), shell::DueDateIndex);
        QCOMPARE(orders().filter(), shell::ActiveOrdersFilter);
        QVERIFY(box(JobBox::ShowActive)->isChecked());
        QVERIFY(box(JobBox::ShowActive)->isVisible());
        QCOMPARE(box(JobBox::ShowActive)->text(), txt("&Showing only active orders"));
        QVERIFY(!box(JobBox::Unpaid)->isChecked());
        QCOMPARE(box(JobBox::Unpaid)->text(), txt("Show only &unpaid orders"));
        QCOMPARE(box(JobBox::Incy)->text(), txt("Show Only &Incy"));
        QCOMPARE(box(JobBox::Jewish)->text(), txt("Show &Jewish"));
        settle();
    }

    // ---------------------------------------------------------------- the showing step's questions

    void vatRateAskedWhenMissing_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("typed");
        QTest::newRow("ok") << int(QMessageBox::Ok) << txt("17.5");
        QTest::newRow("cancel keeps the text") << int(QMessageBox::Cancel) << txt("15");
        QTest::newRow("empty") << int(QMessageBox::Ok) << QString();
    }

    void vatRateAskedWhenMissing()
    {
        QFETCH(int, button);
        QFETCH(QString, typed);
        removeOption(txt("VATRate"));
        main = std::make_unique<TMainForm>();
        main->setAttribute(Qt::WA_DontShowOnScreen);
        if (!platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")))
            script->answer(ui::FirstCommand);
        script->answerInput(button, typed);
        board();
        QCOMPARE(storedOption(txt("VATRate")), typed);
        const ui::Question& q = script->questions().last();
        QCOMPARE(q.title, txt("Set Default VAT Rate"));
        QCOMPARE(q.instruction, txt("New VAT Rate"));
        QCOMPARE(q.content, txt("Enter the new global VAT Rate"));
        // Stored, so the next showing does not ask again.
        main->hide();
        board();
        QCOMPARE(script->questions().size(), platform::Fonts::isInstalled(QStringLiteral("ZurichCalligraphic")) ? 1 : 2);
    }

    void setupProblemTexts_data()
    {
        QTest::addColumn<QVariant>("freeLetters");  // invalid: the key is missing
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("problems");
        QTest::newRow("all well") << QVariant(txt("120")) << QStringList{} << QString();
        QTest::newRow("free letters missing") << QVariant() << QStringList{}
                                              << txt("Free Letters Option is Missing\r\n");
        QTest::newRow("free letters zero") << QVariant(txt("0")) << QStringList{}
                                           << txt("Free Letters Option is set to 0\r\n");
        QTest::newRow("free letters one") << QVariant(txt("1")) << QStringList{} << QString();
        QTest::newRow("items") << QVariant(txt("120")) << QStringList{txt("NAMM Pinnings"), txt("Picture Frame")}
                               << txt("NAMM Pinnings is missing from Stock database\r\n"
                                      "Picture Frame is missing from Stock database\r\n");
    }

    void setupProblemTexts()
    {
        QFETCH(QVariant, freeLetters);
        QFETCH(QStringList, missing);
        QFETCH(QString, problems);
        const std::optional<QString> value = freeLetters.isValid() ? std::optional(freeLetters.toString()) : std::nullopt;
        QCOMPARE(shell::setupProblems(value, missing), problems);
    }

    void setupProblemsReportedOnShowing()
    {
        removeOption(txt("FreeLetters"));
        engine::TableView& stock = *OrderDM->AllStockTable;
        QVERIFY(stock.locate(txt("Description"), txt("New Foundations")));
        stock.deleteRecord();
        board();
        const ui::Question q = lastQuestion();
        QCOMPARE(q.kind, ui::Question::Kind::Message);
        QCOMPARE(q.content, txt("These Items have not been located in the relevent table\r\n"
                                "Free Letters Option is Missing\r\n"
                                "New Foundations is missing from Stock database\r\n"
                                "\r\n"
                                "The program will not be able to calculate totals correctly without them"));
    }

    // ---------------------------------------------------------------- pointing and balloons

    void balloons_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("additions");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        const QVariantMap plain;
        QTest::newRow("due in 3 days and 2 hours")
            << QVariantMap{{txt("DueDate"), QDate(2026, 3, 14)}} << QStringList{} << QDateTime(kToday, QTime(22, 0))
            << int(shell::ColDueDate) << txt("Due In") << txt("3 days time");
        QTest::newRow("due 2 days and 5 hours ago")
            << QVariantMap{{txt("DueDate"), QDate(2026, 3, 8)}} << QStringList{} << QDateTime(kToday, QTime(5, 0))
            << int(shell::ColDueDate) << txt("Due") << txt("-2 days ago");
        QTest::newRow("due tomorrow is today until midnight")
            << QVariantMap{{txt("DueDate"), QDate(2026, 3, 11)}} << QStringList{} << QDateTime(kToday, QTime(23, 59))
            << int(shell::ColDueDate) << txt("Due") << txt("Today");
        QTest::newRow("due yesterday")
            << QVariantMap{{txt("DueDate"), QDate(2026, 3, 9)}} << QStringList{} << QDateTime(kToday, QTime(0, 30))
            << int(shell::ColDueDate) << txt("Due") << txt("-1 days ago");
        QTest::newRow("no additions") << plain << QStringList{} << kNoon << int(shell::ColClean) << txt("Additionals")
                                      << txt("No Additions for this order");
        QTest::newRow("additions") << plain << QStringList{txt("Gilding"), txt("Vase")} << kNoon << int(shell::ColClean)
                                   << txt("Additionals") << txt("1 : Gilding\r\n2 : Vase");
        QTest::newRow("order numbers") << QVariantMap{{txt("JobNo"), txt("ABCDEFGH")}} << QStringList{} << kNoon
                                       << int(shell::ColOrderNo) << txt("Order Reference No.'s")
                                       << txt("Order No. <no>\rUnique Ref. ABCDEFGH\r");
        QTest::newRow("client details")
            << QVariantMap{{txt("Address"), txt("1 Mill Close\r\nBargoed")}, {txt("PostCode"), txt("CF81 8AA")},
                           {txt("ContactNos"), txt("01443 123456")}}
            << QStringList{} << kNoon << int(shell::ColName) << txt("Client Details")
            << txt("1 Mill Close\r\nBargoed\r\nCF81 8AA\r\rTelephone :\r01443 123456");
        QTest::newRow("no client details") << plain << QStringList{} << kNoon << int(shell::ColName)
                                           << txt("Client Details")
                                           << txt("No Address Stored\rNo Post Code\r\rNo Telephone No.\r");
        QTest::newRow("rich notes") << QVariantMap{{txt("Notes"), txt("<html><body><p>Ring <b>first</b></p></body></html>")}}
                                    << QStringList{} << kNoon << int(shell::ColNotes) << txt("Order Notes")
                                    << txt("Order Notes\r\nRing first");
        QTest::newRow("no notes") << plain << QStringList{} << kNoon << int(shell::ColNotes) << txt("Order Notes")
                                  << txt("No Order Information or Notes");
        QTest::newRow("top copy received")
            << QVariantMap{{txt("TcReceived"), true}, {txt("TcReceivedOn"), QDate(2026, 3, 2)}} << QStringList{} << kNoon
            << int(shell::ColTopCopy) << txt("Top Copy") << txt("Received on 02/03/2026");
        QTest::newRow("top copy not received") << plain << QStringList{} << kNoon << int(shell::ColTopCopy)
                                               << txt("Top Copy ") << txt("Not Received");
        QTest::newRow("invoiced") << QVariantMap{{txt("Invoiced"), true}, {txt("InvoicedOn"), QDate(2026, 3, 5)}}
                                  << QStringList{} << kNoon << int(shell::ColInvoiced) << txt("Invoiced")
                                  << txt("Invoiced on 05/03/2026");
        QTest::newRow("not invoiced") << plain << QStringList{} << kNoon << int(shell::ColInvoiced) << txt("Invoiced")
                                      << txt("Not yet Invoiced");
    }

    void balloons()
    {
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, additions);
        QFETCH(QDateTime, now);
        QFETCH(int, column);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const QString other = addOrder({{txt("Name"), txt("Someone Else")}});
        const QString no = addOrder(values);
        for (const QString& a : additions)
            addAddition(no, a);
        addAddition(no, txt("Not an addition"), false);
        TMainForm& m = board();
        platform::Clock::setFixed(now);
        QVERIFY(orders().locate(txt("OrderNo"), other));  // the balloon is of the row pointed at, not the current one

        const std::optional<ui::Balloon> b = m.cellBalloon(rowOf(no), column);
        QVERIFY(b);
        QCOMPARE(b->title, title);
        QCOMPARE(b->text, QString(text).replace(txt("<no>"), no));
        QCOMPARE(b->icon, ui::Icon::Information);
        QCOMPARE(OrderDM->OrderHeadCopyTable->fieldByName(txt("OrderNo")).asString(), no);
        QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), other);
        // The grid shows it as a balloon over the cell.
        QVERIFY(grid()->showBalloonAt(grid()->model()->index(rowOf(no), column), QPoint(50, 50)));
        QVERIFY(ui::BalloonTip::shown());
        QCOMPARE(ui::BalloonTip::shown()->title(), title);
    }

    // The invoice balloon also tells the last document e-mailed for the order, from the
    // change log (written by any workstation), and nothing of another order's.
    void invoiceBalloonTellsTheLastEmail()
    {
        const QString no = addOrder({{txt("Invoiced"), true}, {txt("InvoicedOn"), QDate(2026, 3, 5)}});
        const QString longer = no + txt("1");  // an order number that begins with this one
        const auto logged = [](const QString& desc, const QString& date) {
            engine::TableView& log = *data::ChangeLogDM->ChangeLogTable;
            log.append();
            if (!log.isEditing())
                log.edit();
            log.setValue(txt("Desc"), desc);
            log.setValue(txt("ChangeDate"), date);
            log.setValue(txt("ChangeTime"), txt("09:15"));
            log.post();
        };
        TMainForm& m = board();
        QCOMPARE(m.cellBalloon(rowOf(no), shell::ColInvoiced)->text, txt("Invoiced on 05/03/2026"));

        logged(no + txt(" Quotation e-mailed to first@example.com"), txt("01/03/2026"));
        logged(no + txt(" was created"), txt("02/03/2026"));
        logged(no + txt(" Invoice e-mailed to ann@example.com"), txt("05/03/2026"));
        logged(longer + txt(" Statement e-mailed to other@example.com"), txt("06/03/2026"));
        logged(txt("Order Number ") + no + txt(" opened for viewing or editing"), txt("07/03/2026"));
        QCOMPARE(m.cellBalloon(rowOf(no), shell::ColInvoiced)->text,
                 txt("Invoiced on 05/03/2026\r\nLast e-mail: Invoice e-mailed to ann@example.com on 05/03/2026 09:15"));
    }

    void cellsWithoutBalloons()
    {
        const QString no = addOrder({{txt("DueDate"), QVariant(QMetaType(QMetaType::QDate))}});
        TMainForm& m = board();
        for (int column : {int(shell::ColOrderDate), int(shell::ColLocation), int(shell::ColSection),
                           int(shell::ColGraveNo), int(shell::ColIncy), int(shell::ColGroundAnchor),
                           int(shell::ColDueDate)})  // a due date not set has nothing to count
            QVERIFY2(!m.cellBalloon(rowOf(no), column), qPrintable(QString::number(column)));
    }

    void pointingTellsTheTopCopy()
    {
        const QString received = addOrder({{txt("TcReceived"), true}, {txt("TcReceivedOn"), QDate(2026, 3, 2)}});
        const QString waiting = addOrder();
        TMainForm& m = board();
        QVERIFY(m.pointAtRow(rowOf(waiting)));
        QCOMPARE(m.topCopyPanelText(), txt("TC Not Received"));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(rowOf(received), 2)).center());
        QTRY_COMPARE(m.topCopyPanelText(), txt("TC Received on 02/03/2026"));
        QCOMPARE(OrderDM->OrderHeadCopyTable->fieldByName(txt("OrderNo")).asString(), received);
    }

    void pointingReadsTheOrderAfresh()
    {
        const QString no = addOrder();
        TMainForm& m = board();
        QVERIFY(m.pointAtRow(rowOf(no)));
        QCOMPARE(m.topCopyPanelText(), txt("TC Not Received"));
        // Another workstation receives the top copy: nothing in this program hears of it.
        engine::Connection& c = *Alias::connection();
        const engine::SqlDialect& d = c.dialect();
        c.exec(txt("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                   .arg(d.table(tableDef(txt("OrderHead.DB"))), d.column(txt("TcReceived")), d.column(txt("TcReceivedOn")),
                        d.column(txt("OrderNo"))),
               {d.toDb(engine::FieldType::Logical, true), d.toDb(engine::FieldType::Date, QDate(2026, 3, 2)), no});
        QVERIFY(m.pointAtRow(rowOf(no)));
        QCOMPARE(m.topCopyPanelText(), txt("TC Received on 02/03/2026"));
    }

    // ---------------------------------------------------------------- opening an order

    void doubleClickLogsAndOpens()
    {
        engine::TableView& clients = *OrderDM->ClientTable;
        clients.append();
        const QString customer = clients.fieldByName(txt("CustomerID")).asString();
        clients.append();  // another contact, current now
        addOrder({{txt("Name"), txt("Other")}});
        const QString no = addOrder({{txt("Name"), txt("Contact's order")}, {txt("ClientID"), customer}});
        board();
        script->onModal(txt("OrderForm"), [](QDialog&) { return int(QDialog::Rejected); });
        const QModelIndex cell = grid()->model()->index(rowOf(no), 1);
        doubleClick(grid()->visualRect(cell).center());

        QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), no);
        QCOMPARE(clients.fieldByName(txt("CustomerID")).asString(), customer);
        QCOMPARE(OrderDM->OrderLineTable->filter(), txt("(OrderNo = '") + no + txt("')"));
        QVERIFY(OrderDM->OrderLineTable->isFiltered());
        engine::TableView& log = *ChangeLogDM->ChangeLogTable;
        log.last();
        QCOMPARE(log.fieldByName(txt("Desc")).asString(), txt("Order Number ") + no + txt(" opened for viewing or editing"));
        QCOMPARE(log.fieldByName(txt("TerminalID")).asString(), txt("007"));
        QCOMPARE(lastQuestion().window, txt("OrderForm"));
    }

    void openWithEmptyListDoesNothing()
    {
        board();
        QVERIFY(orders().isEmpty());
        item("OpenOrderItem")->trigger();
        doubleClick(QPoint(20, 20));
        QVERIFY(script->questions().size() <= 1);  // at most the font question
        QCOMPARE(ChangeLogDM->ChangeLogTable->recordCount(), 0);
    }

    // ---------------------------------------------------------------- the quick-edit menu

    void completeEntryFollowsTheBalance_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("isActive");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("paid") << 0.0 << true << true << txt("&Mark as complete");
        QTest::newRow("half a penny") << 0.005 << true << true << txt("&Mark as complete");
        QTest::newRow("a penny") << 0.01 << true << false << txt("&Mark as complete");
        QTest::newRow("complete, paid") << 0.0 << false << true << txt("&Mark as active");
        QTest::newRow("complete, owing") << 12.5 << false << false << txt("&Mark as active");
    }

    void completeEntryFollowsTheBalance()
    {
        QFETCH(double, balance);
        QFETCH(bool, isActive);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        const QString no = addOrder({{txt("Balance"), balance}, {txt("IsActive"), isActive}});
        TMainForm& m = board();
        box(JobBox::ShowActive)->click();  // all orders
        pick(no);
        m.prepareQuickEditMenu();
        QCOMPARE(item("MarkCompleteItem")->text(), text);
        QCOMPARE(item("MarkCompleteItem")->isEnabled(), enabled);
    }

    void markComplete()
    {
        const QString keep = addOrder({{txt("Name"), txt("Still open")}});
        const QString no = addOrder({{txt("Name"), txt("Paid up")}});
        board();
        pick(no);
        main->prepareQuickEditMenu();
        script->answer(ui::FirstCommand + 1);  // not now
        item("MarkCompleteItem")->trigger();
        QVERIFY(rowOf(no) >= 0);
        const ui::Question q = lastQuestion();
        QCOMPARE(q.title, txt("Mark ") + no + txt(" as Done"));
        QCOMPARE(q.instruction, txt("Mark Complete?"));
        QCOMPARE(q.content, txt("Are you sure you want to mark this order as Complete?"));
        QCOMPARE(q.footer, txt("Once marked as complete the order will no longer be visible in the jobs list"));
        QCOMPARE(q.buttons.mid(0, 2), (QStringList{txt("Yes, chage the status"), txt("No, don't chage the status")}));

        script->answer(ui::FirstCommand);
        item("MarkCompleteItem")->trigger();
        QCOMPARE(rowOf(no), -1);
        QVERIFY(rowOf(keep) >= 0);
        QVERIFY(OrderDM->OrderHeadCopyTable->locate(txt("OrderNo"), no));
        QVERIFY(!OrderDM->OrderHeadCopyTable->fieldByName(txt("IsActive")).asBoolean());

        // And back to active, from the list of all orders.
        box(JobBox::ShowActive)->click();
        pick(no);
        main->prepareQuickEditMenu();
        script->answer(ui::FirstCommand);
        item("MarkCompleteItem")->trigger();
        QCOMPARE(lastQuestion().title, txt("Mark ") + no + txt(" as Active"));
        QCOMPARE(lastQuestion().footer, txt("Once marked as active the order will be visible in the jobs list"));
        QVERIFY(OrderDM->OrderHeadCopyTable->locate(txt("OrderNo"), no));
        OrderDM->OrderHeadCopyTable->refresh();
        QVERIFY(OrderDM->OrderHeadCopyTable->fieldByName(txt("IsActive")).asBoolean());
    }

    // ---------------------------------------------------------------- permits

    // One active order for each state of its permit, at a place whose permits take six
    // weeks; a completed order still to apply for one.
    QMap<QString, QString> permitFixture()
    {
        testdb::writeRow(txt("Locations.db"), {{txt("PlaceName"), txt("NORTH ROAD")}, {txt("PermitWeeks"), 6}});
        const QVariantMap memorial{{txt("Stone"), txt("BLACK GRANITE")}, {txt("Location"), txt("NORTH ROAD")}};
        auto withDue = [&memorial](int days) {
            QVariantMap m = memorial;
            m.insert(txt("DueDate"), kToday.addDays(days));
            return m;
        };
        QMap<QString, QString> orders;
        auto stored = [&](const char* name, int dueIn, const QVariantMap& permit) {
            const QString no = addOrder(withDue(dueIn));
            QVariantMap row = permit;
            row.insert(txt("OrderNo"), no);
            testdb::writeRow(txt("Permits.db"), row);
            orders.insert(txt(name), no);
        };
        stored("to apply", 2, {{txt("Status"), txt("to apply")}});
        stored("applied long ago", 30, {{txt("Status"), txt("applied")}, {txt("AppliedOn"), kToday.addDays(-43)},
                                        {txt("Authority"), txt("NORTH ROAD")}});
        stored("applied lately", 30, {{txt("Status"), txt("applied")}, {txt("AppliedOn"), kToday.addDays(-42)},
                                      {txt("Authority"), txt("NORTH ROAD")}});
        stored("granted", -5, {{txt("Status"), txt("granted")}, {txt("Reference"), txt("NR/9")}});
        stored("refused", -5, {{txt("Status"), txt("refused")}});
        stored("not needed", -5, {{txt("Status"), txt("not needed")}});
        orders.insert(txt("new memorial, none recorded"), addOrder(withDue(60)));
        orders.insert(txt("no cemetery work"), addOrder({{txt("DueDate"), kToday.addDays(1)}}));
        QVariantMap done = withDue(2);
        done.insert(txt("IsActive"), false);
        orders.insert(txt("completed"), addOrder(done));
        return orders;
    }

    // The permit column says each state in a word, coloured by the job's due-alert band while
    // the permit stands in the way of fixing; "Permits to chase" lists the active orders still
    // to apply for or waiting longer than the place's weeks, and unticking it lists all again.
    void permitColumnAndFilter()
    {
        const QMap<QString, QString> o = permitFixture();
        Options::write(*OrderDM->OptionsTable, txt("Band 5"), txt("clRed"));
        board();
        ui::DatasetModel* model = grid()->datasetModel();
        const struct {
            const char* order;
            const char* word;
            QVariant colour;
        } cells[] = {{"to apply", "To apply", QColor(0xff, 0xb0, 0x70)},  // due in 2 days: band 1, the board's own colour
                     {"applied long ago", "Applied", {}},                   // due in 30 days: no band
                     {"granted", "Granted", {}},
                     {"refused", "Refused", QColor(Qt::red)},               // overdue: band 5 as stored
                     {"not needed", "n/a", {}},
                     {"new memorial, none recorded", "To apply", {}},
                     {"no cemetery work", "n/a", {}}};
        for (const auto& c : cells) {
            const int row = rowOf(o.value(txt(c.order)));
            QVERIFY2(row >= 0, c.order);
            QCOMPARE(model->text(row, shell::ColPermit), txt(c.word));
            QCOMPARE(model->data(model->index(row, shell::ColPermit), Qt::BackgroundRole), c.colour);
        }

        box(JobBox::Permits)->click();
        QCOMPARE(box(JobBox::Permits)->text(), txt("Showing &Permits to chase"));
        QStringList listed;
        for (int r = 0; r < model->rowCount(); ++r)
            listed << o.key(model->text(r, shell::ColOrderNo));
        listed.sort();
        QCOMPARE(listed, (QStringList{txt("applied long ago"), txt("new memorial, none recorded"), txt("to apply")}));

        box(JobBox::Permits)->click();
        QCOMPARE(orders().recordCount(), o.size() - 1);  // every active order
        // Another box takes the narrowing away too.
        box(JobBox::Permits)->click();
        box(JobBox::Incy)->click();
        QVERIFY(!box(JobBox::Permits)->isChecked());
        box(JobBox::Incy)->click();
        QCOMPARE(orders().recordCount(), o.size() - 1);
    }

    void permitBalloon()
    {
        const QMap<QString, QString> o = permitFixture();
        TMainForm& m = board();
        const std::optional<ui::Balloon> late = m.cellBalloon(rowOf(o.value(txt("applied long ago"))), shell::ColPermit);
        QVERIFY(late);
        QCOMPARE(late->title, txt("Permit"));
        QCOMPARE(late->text, txt("Permit: Applied, decision expected 09/03/2026 (to chase)"));
        QCOMPARE(m.cellBalloon(rowOf(o.value(txt("granted"))), shell::ColPermit)->text, txt("Permit: Granted, ref. NR/9"));
    }

    // Marking complete an order whose permit is not granted asks again, naming the permit;
    // the answer that keeps the order active is the default.
    void markCompleteWarnsOfThePermit()
    {
        const QMap<QString, QString> o = permitFixture();
        board();
        const QString no = o.value(txt("applied lately"));
        pick(no);
        main->prepareQuickEditMenu();
        script->answer(ui::FirstCommand).answer(ui::FirstCommand + 1);
        item("MarkCompleteItem")->trigger();
        const ui::Question warning = lastQuestion();
        QCOMPARE(warning.title, txt("Permit Not Granted"));
        QCOMPARE(warning.content, txt("The cemetery permit of NORTH ROAD was applied for on 27/01/2026 and has not been "
                                      "granted."));
        QCOMPARE(warning.defaultAnswer, ui::FirstCommand + 1);
        QVERIFY(rowOf(no) >= 0);

        pick(no);
        main->prepareQuickEditMenu();
        script->answer(ui::FirstCommand).answer(ui::FirstCommand);
        item("MarkCompleteItem")->trigger();
        QCOMPARE(rowOf(no), -1);

        // A granted permit asks nothing more.
        pick(o.value(txt("granted")));
        main->prepareQuickEditMenu();
        const qsizetype before = script->questions().size();
        script->answer(ui::FirstCommand);
        item("MarkCompleteItem")->trigger();
        QCOMPARE(script->questions().size(), before + 1);
        QCOMPARE(rowOf(o.value(txt("granted"))), -1);
    }

    void topCopyRecorded()
    {
        const QString no = addOrder();
        board();
        pick(no);
        script->answer(ui::FirstCommand + 1);  // "C&ancel"
        item("TopCopyReceivedItem")->trigger();
        QVERIFY(!orders().fieldByName(txt("TcReceived")).asBoolean());
        ui::Question q = lastQuestion();
        QCOMPARE(q.kind, ui::Question::Kind::InputTask);
        QCOMPARE(q.title, txt("Top Copy Received"));
        QCOMPARE(q.instruction, txt("Received On"));
        QCOMPARE(q.content, txt("The top copy has been received on this date:"));
        QCOMPARE(q.value, kToday.toString(Qt::ISODate));

        script->answerDate(QDate(2026, 3, 2));
        item("TopCopyReceivedItem")->trigger();
        QVERIFY(orders().fieldByName(txt("TcReceived")).asBoolean());
        QCOMPARE(orders().fieldByName(txt("TcReceivedOn")).asDate(), QDate(2026, 3, 2));
        QCOMPARE(orders().state(), engine::DatasetState::Browse);

        // Asked again, the box starts at the date recorded.
        script->answer(ui::FirstCommand + 1);
        item("TopCopyReceivedItem")->trigger();
        QCOMPARE(lastQuestion().value, QDate(2026, 3, 2).toString(Qt::ISODate));
    }

    void notesEdited()
    {
        const QString no = addOrder({{txt("Notes"), txt("Old note")}});
        board();
        pick(no);
        QString caption;
        script->onModal(txt("RichTextEditor"), [&](QDialog& d) {
            caption = d.windowTitle();
            d.findChild<QTextEdit*>(txt("RichTextEdit"))->setPlainText(txt("Ring the daughter first"));
            d.accept();
            return int(QDialog::Accepted);
        });
        item("ViewEditNotesItem")->trigger();
        QCOMPARE(caption, txt("Notes on Order No. ") + no);
        QCOMPARE(orders().state(), engine::DatasetState::Browse);
        QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), no);
        QCOMPARE(grid()->datasetModel()->text(rowOf(no), shell::ColNotes), txt("Ring the daughter first"));
    }

    // ---------------------------------------------------------------- the due-date form

    void dueDateForm_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<int>("shownItem");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<QDate>("expected");

        const QDate mar1(2026, 3, 1);
        QTest::newRow("eight weeks, no question") << 0.0 << QDate(2026, 4, 12) << int(TChangeDueDateForm::SixWeeks)
                                                  << txt("Weeks8RB") << -1 << QDate(2026, 4, 26);
        QTest::newRow("ten weeks") << 1.0 << mar1.addDays(56) << int(TChangeDueDateForm::EightWeeks) << txt("Weeks10RB")
                                   << -1 << mar1.addDays(70);
        QTest::newRow("twelve weeks is special, overwritten")
            << 4.0 << QDate(2026, 5, 24) << int(TChangeDueDateForm::Special) << txt("Weeks6RB") << int(ui::FirstCommand)
            << QDate(2026, 4, 12);
        QTest::newRow("special kept") << 4.0 << QDate(2026, 5, 24) << int(TChangeDueDateForm::Special) << txt("Weeks6RB")
                                      << int(ui::FirstCommand + 1) << QDate(2026, 5, 24);
        QTest::newRow("special closed") << 3.0 << QDate(2026, 6, 3) << int(TChangeDueDateForm::Special)
                                        << txt("Weeks10RB") << int(ui::TaskClosed) << QDate(2026, 6, 3);
        QTest::newRow("special chosen leaves the date") << 2.0 << mar1.addDays(70) << int(TChangeDueDateForm::TenWeeks)
                                                        << txt("SpecialRB") << -1 << mar1.addDays(70);
        QTest::newRow("sixteen weeks") << 5.0 << mar1.addDays(112) << int(TChangeDueDateForm::Special)
                                       << txt("Weeks8RB") << int(ui::FirstCommand) << mar1.addDays(56);
    }

    void dueDateForm()
    {
        QFETCH(double, offset);
        QFETCH(QDate, due);
        QFETCH(int, shownItem);
        QFETCH(QString, choose);
        QFETCH(int, answer);
        QFETCH(QDate, expected);
        addOrder({{txt("Name"), txt("Another")}});
        const QString no = addOrder({{txt("OrderDate"), QDate(2026, 3, 1)}, {txt("DueDate"), due}, {txt("DateOffSet"), offset}});
        board();
        pick(no);
        if (answer >= 0)
            script->answer(answer);
        const qsizetype before = script->questions().size();
        QString label;
        int item = -2;
        int after = -2;
        script->onModal(txt("ChangeDueDateForm"), [&](QDialog& d) {
            auto& form = static_cast<TChangeDueDateForm&>(d);
            label = form.orderLabel();
            item = form.weeksItem();
            d.findChild<QRadioButton*>(choose)->click();
            after = form.weeksItem();
            d.findChild<QPushButton*>(txt("ExitButton"))->click();
            return 0;
        });
        this->item("ChangeDueDateItem")->trigger();
        QCOMPARE(label, txt("Order No. ") + no);
        QCOMPARE(item, shownItem);
        QVERIFY(asked(txt("Overwrite Special Date")) == (answer >= 0));
        QCOMPARE(script->questions().size() - before, answer >= 0 ? 2 : 1);
        if (answer >= 0) {
            const ui::Question q = script->questions()[before + 1];  // after the form itself
            QCOMPARE(q.instruction, txt("Special Date Was Selected"));
            QCOMPARE(q.content, txt("You are about to overwrite a special date. If you continue the original date will be lost."));
            QCOMPARE(q.buttons.mid(0, 2), (QStringList{txt("Yes, I want to overwrite the date"), txt("No, Leave the date as is")}));
            QCOMPARE(q.defaultAnswer, int(ui::FirstCommand + 1));  // Enter keeps the special date
            // Declined, the form still says the date is a special one.
            if (answer != int(ui::FirstCommand))
                QCOMPARE(after, int(TChangeDueDateForm::Special));
        }
        // Stored, the offset untouched, and the board shows the new date.
        QVERIFY(OrderDM->OrderHeadCopyTable->locate(txt("OrderNo"), no));
        QCOMPARE(OrderDM->OrderHeadCopyTable->fieldByName(txt("DueDate")).asDate(), expected);
        QCOMPARE(OrderDM->OrderHeadCopyTable->fieldByName(txt("DateOffSet")).asFloat(), offset);
        QCOMPARE(grid()->datasetModel()->text(rowOf(no), shell::ColDueDate),
                 QLocale().toString(expected, QLocale::ShortFormat));
        QCOMPARE(orders().state(), engine::DatasetState::Browse);
    }

    void dueDatePickedDirectly()
    {
        const QString no = addOrder({{txt("OrderDate"), QDate(2026, 3, 1)}, {txt("DueDate"), QDate(2026, 4, 12)}});
        board();
        pick(no);
        script->onModal(txt("ChangeDueDateForm"), [&](QDialog& d) {
            d.findChild<ui::DbDateEdit*>(txt("DueOnDate"))->setValue(QDate(2026, 7, 1));
            return 0;  // closed without Exit
        });
        item("ChangeDueDateItem")->trigger();
        OrderDM->OrderHeadCopyTable->refresh();
        QVERIFY(OrderDM->OrderHeadCopyTable->locate(txt("OrderNo"), no));
        QCOMPARE(OrderDM->OrderHeadCopyTable->fieldByName(txt("DueDate")).asDate(), QDate(2026, 7, 1));
    }

    // ---------------------------------------------------------------- search and leaving

    void searchFindsAnOrder()
    {
        addOrder({{txt("Name"), txt("Ann Evans")}, {txt("DueDate"), QDate(2026, 4, 1)}});
        const QString no = addOrder({{txt("Name"), txt("John O'Brien")}, {txt("DueDate"), QDate(2026, 5, 1)}});
        addOrder({{txt("Name"), txt("Sian Price")}, {txt("DueDate"), QDate(2026, 6, 1)}});
        board();
        QString caption, field;
        auto find = [&](const QString& text) {
            script->onModal(txt("LocateDialog"), [&, text](QDialog& d) {
                caption = d.windowTitle();
                field = d.findChild<QComboBox*>(txt("FieldCombo"))->currentData().toString();
                d.findChild<QLineEdit*>(txt("SearchEdit"))->setText(text);
                d.findChild<QPushButton*>(txt("FindNextButton"))->click();
                return int(QDialog::Rejected);
            });
        };
        find(txt("o'bri"));
        child<QPushButton>("SearchButton")->click();
        QCOMPARE(caption, txt("Search.."));
        QCOMPARE(field, txt("Name"));
        QCOMPARE(orders().fieldByName(txt("OrderNo")).asString(), no);
        QCOMPARE(grid()->currentIndex().row(), rowOf(no));

        // Ctrl+F opens it when the keys are let go, not when pressed.
        find(txt("price"));
        const qsizetype before = script->questions().size();
        QTest::keyPress(grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(script->questions().size(), before);
        QTest::keyRelease(grid(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(script->questions().size(), before + 1);
        QCOMPARE(orders().fieldByName(txt("Name")).asString(), txt("Sian Price"));
        QTest::keyRelease(grid(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(script->questions().size(), before + 1);
    }

    void altF4Asks()
    {
        TMainForm& m = board();
        script->answer(ui::FirstCommand + 1);
        QTest::keyClick(grid(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(m.isVisible());
        const ui::Question q = lastQuestion();
        QCOMPARE(q.title, txt("Program Exit"));
        QCOMPARE(q.instruction, txt("Exit"));
        QCOMPARE(q.content, txt("Are you sure you want to exit (close) the program?"));
        QCOMPARE(q.buttons.mid(0, 2), (QStringList{txt("Yes, exit the program"), txt("No, don't exit the program")}));
        script->answer(ui::FirstCommand);
        QTest::keyClick(grid(), Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!m.isVisible());
    }

    void exitCloses()
    {
        TMainForm& m = board();
        const qsizetype before = script->questions().size();
        child<QPushButton>("ExitButton")->click();
        QVERIFY(!m.isVisible());
        QCOMPARE(script->questions().size(), before);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestJobBoard t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_jobboard.moc"
