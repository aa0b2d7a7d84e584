// The window kit over a small table: data-aware controls following and writing the
// record, the grid model and grid (including reading only what a 100,000-row grid shows),
// balloons, the locate and find dialogs, the rich-text editor and the badge button.

#include "TestDb.h"

#include "engine/DbError.h"
#include "engine/TableView.h"
#include "ui/BadgeButton.h"
#include "ui/DatasetGrid.h"
#include "ui/DbControls.h"
#include "ui/GridFindDialog.h"
#include "ui/LocateDialog.h"
#include "ui/RichText.h"
#include "ui/RichTextEditorDialog.h"
#include "ui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <numeric>
#include <set>

using namespace engine;

namespace {

TableDef kitTable()
{
    TableDef t;
    t.fileName = QStringLiteral("Kit.DB");
    t.fields = {
        {QStringLiteral("Name"), FieldType::Text, 20},
        {QStringLiteral("Amount"), FieldType::Money, 0},
        {QStringLiteral("Qty"), FieldType::Integer, 0},
        {QStringLiteral("Active"), FieldType::Logical, 0},
        {QStringLiteral("Due"), FieldType::Date, 0},
        {QStringLiteral("Notes"), FieldType::Memo, 0},
        {QStringLiteral("Weight"), FieldType::Float, 0},
        {QStringLiteral("Place"), FieldType::Text, 30},
        {QStringLiteral("PlaceNo"), FieldType::Integer, 0},
    };
    return t;
}

TableDef placesTable()
{
    TableDef t;
    t.fileName = QStringLiteral("Places.DB");
    t.fields = {{QStringLiteral("PlaceName"), FieldType::Text, 30},
                {QStringLiteral("PlaceId"), FieldType::Integer, 0}};
    return t;
}

const QString kRichNotes = QStringLiteral("<p><b>Call</b> before&nbsp;fixing</p><p>Second line</p>");

// A dataset of generated rows that counts which rows it is asked to read.
class CountingDataset : public Dataset {
public:
    explicit CountingDataset(int rows) : m_rows(rows)
    {
        setObjectName(QStringLiteral("Big"));
        addField({QStringLiteral("Name"), FieldType::Text, 20});
        addField({QStringLiteral("Amount"), FieldType::Money, 0});
        addField({QStringLiteral("Paid"), FieldType::Logical, 0});
    }
    mutable std::set<qint64> read;

protected:
    std::vector<qint64> fetchIds() override
    {
        std::vector<qint64> ids(static_cast<size_t>(m_rows));
        std::iota(ids.begin(), ids.end(), 1);
        return ids;
    }
    QHash<qint64, QVector<QVariant>> readRows(const std::vector<qint64>& ids) const override
    {
        QHash<qint64, QVector<QVariant>> rows;
        for (qint64 id : ids) {
            read.insert(id);
            rows.insert(id, {QStringLiteral("Row %1").arg(id), double(id) * 1.5, id % 2 == 0});
        }
        return rows;
    }
    bool admits(qint64) const override { return true; }
    bool ordersBy(const QBitArray&) const override { return false; }
    bool naturalOrder() const override { return true; }

private:
    int m_rows;
};

}  // namespace

class KitTest : public QObject {
    Q_OBJECT

    std::shared_ptr<Connection> conn;
    std::unique_ptr<TableView> view;
    std::unique_ptr<TableView> places;

    // What is stored, read through a view of its own.
    QVariant stored(int row, const QString& field)
    {
        TableView other(conn, kitTable());
        other.open();
        other.moveTo(row);
        return other.value(field);
    }

    void addRow(const QString& name, const QVariant& amount, const QVariant& qty, const QVariant& active,
                const QVariant& due, const QVariant& notes)
    {
        view->append();
        view->setValue(QStringLiteral("Name"), name);
        view->setValue(QStringLiteral("Amount"), amount);
        view->setValue(QStringLiteral("Qty"), qty);
        view->setValue(QStringLiteral("Active"), active);
        view->setValue(QStringLiteral("Due"), due);
        view->setValue(QStringLiteral("Notes"), notes);
        view->post();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QApplication::setApplicationDisplayName(QStringLiteral("Kit"));
    }

    void init()
    {
        conn = testdb::freshConnection();
        conn->createTable(kitTable());
        conn->createTable(placesTable());
        view = std::make_unique<TableView>(conn, kitTable());
        view->setObjectName(QStringLiteral("KitTable"));
        view->open();
        addRow("Adams", 12.5, 3, true, QDate(2026, 4, 12), kRichNotes);
        addRow("Brown", QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("plain notes"));
        addRow("Carter", 1234.5, 7, false, QDate(2026, 5, 1), QVariant());
        addRow("Mcadam", 0.0, 0, true, QDate(2025, 12, 31), QVariant());
        view->first();

        places = std::make_unique<TableView>(conn, placesTable());
        places->setObjectName(QStringLiteral("PlacesTable"));
        places->open();
        for (const auto& [name, id] : {std::pair{"Barnsley", 10}, {"Ford Green", 20}, {"Wath", 30}}) {
            places->append();
            places->setValue(QStringLiteral("PlaceName"), QString::fromLatin1(name));
            places->setValue(QStringLiteral("PlaceId"), id);
            places->post();
        }
        places->first();
    }

    void cleanup()
    {
        ui::BalloonTip::hideBalloon();
        places.reset();
        view.reset();
        conn.reset();
    }

    // ---------------------------------------------------------------- controls

    void controlsFollowTheRecord()
    {
        ui::DbLineEdit name;
        ui::DbLineEdit amount;
        ui::DbCheckBox active;
        ui::DbDateEdit due;
        ui::DbSpinBox qty;
        ui::DbMemo notes;
        ui::DbMemo plainNotes;
        name.bind(view.get(), "Name");
        amount.bind(view.get(), "Amount");
        active.bind(view.get(), "Active");
        due.bind(view.get(), "Due");
        qty.bind(view.get(), "Qty");
        notes.setRichText(true);
        notes.bind(view.get(), "Notes");
        plainNotes.bind(view.get(), "Notes");

        QCOMPARE(name.text(), QStringLiteral("Adams"));
        QCOMPARE(name.maxLength(), 20);
        QCOMPARE(amount.text(), QStringLiteral("12.50"));
        QVERIFY(active.isChecked());
        QCOMPARE(due.value(), QDate(2026, 4, 12));
        QCOMPARE(qty.value(), 3);
        QCOMPARE(notes.toPlainText(), QStringLiteral("Call before fixing\nSecond line"));
        QCOMPARE(plainNotes.toPlainText(), QStringLiteral("Call before fixing\nSecond line"));

        view->next();  // a row of empty values
        QCOMPARE(name.text(), QStringLiteral("Brown"));
        QCOMPARE(amount.text(), QString());
        QVERIFY(!active.isChecked());
        QVERIFY(due.isEmpty());
        QVERIFY(!due.value().isValid());
        QCOMPARE(due.text().trimmed(), QString());
        QCOMPARE(qty.value(), 0);
        QCOMPARE(notes.toPlainText(), QStringLiteral("plain notes"));

        // Closed: empty and disabled; open again: back on the first row.
        view->close();
        QCOMPARE(name.text(), QString());
        QVERIFY(!name.isEnabled() && !active.isEnabled() && !due.isEnabled() && !notes.isEnabled());
        view->open();
        QVERIFY(name.isEnabled() && active.isEnabled());
        QCOMPARE(name.text(), QStringLiteral("Adams"));

        // An empty view: disabled, nothing to edit.
        view->setFilter(QStringLiteral("Name = 'Nobody'"));
        view->setFiltered(true);
        QVERIFY(!name.isEnabled());
        QCOMPARE(name.text(), QString());
    }

    // Tab leaves a date box at once, from whichever part of the date the cursor is in.
    void tabLeavesADateBox()
    {
        QWidget host;
        auto* due = new ui::DbDateEdit(&host);
        auto* next = new QLineEdit(&host);
        due->bind(view.get(), "Due");
        QWidget::setTabOrder(due, next);
        due->setFocus();
        QCOMPARE(host.focusWidget(), due);
        QTest::keyClick(due, Qt::Key_Tab);
        QCOMPARE(host.focusWidget(), next);
        QTest::keyClick(next, Qt::Key_Backtab);
        QCOMPARE(host.focusWidget(), due);
    }

    void windowsOwnStateIsKept()
    {
        ui::DbLineEdit name;
        name.setReadOnly(true);
        name.bind(view.get(), "Name");
        view->close();
        view->open();
        QVERIFY(name.isReadOnly());  // the link never undoes what the window set
        QVERIFY(name.isEnabled());
    }

    void bindingAMissingFieldFailsAtOnce()
    {
        ui::DbLineEdit edit;
        QVERIFY_THROWS_EXCEPTION(DbError, edit.bind(view.get(), "Nmae"));
    }

    void typedTextPostsWhenDone()
    {
        ui::DbLineEdit name;
        name.bind(view.get(), "Name");
        name.setUpperCase(true);
        name.selectAll();
        QTest::keyClicks(&name, "Atkins");
        QCOMPARE(name.text(), QStringLiteral("ATKINS"));
        QCOMPARE(view->state(), DatasetState::Edit);  // in the record as it is typed ...
        QTest::keyClick(&name, Qt::Key_Return);
        QCOMPARE(view->state(), DatasetState::Browse);  // ... and stored when done
        QCOMPARE(stored(0, "Name").toString(), QStringLiteral("ATKINS"));

        // A move of the record before the box is left keeps what was typed.
        name.selectAll();
        QTest::keyClicks(&name, "ABBOT");
        view->next();
        QCOMPARE(stored(0, "Name").toString(), QStringLiteral("ABBOT"));
        QCOMPARE(name.text(), QStringLiteral("Brown"));  // stored values are shown as they are
    }

    // A NUL character pasted into a box is dropped: no database stores it.
    void nulCharacterPastedIsDropped()
    {
        const QChar nul = QChar::Null;
        ui::DbLineEdit name;
        name.bind(view.get(), "Name");
        name.selectAll();
        name.insert(QStringLiteral("At") + nul + QStringLiteral("kins"));
        QTest::keyClick(&name, Qt::Key_Return);
        QCOMPARE(stored(0, "Name").toString(), QStringLiteral("Atkins"));

        // A box that takes fewer characters than were pasted cuts a character outside the
        // Basic Multilingual Plane in two; the half left over is not stored.
        const QString fraktur = QString::fromUtf8("𝔄");
        name.setMaxLength(3);
        name.selectAll();
        name.insert(QStringLiteral("Ab") + fraktur);
        QTest::keyClick(&name, Qt::Key_Return);
        QCOMPARE(stored(0, "Name").toString(), QStringLiteral("Ab"));

        ui::DbMemo notes;
        notes.bind(view.get(), "Notes");
        notes.setPlainText(QStringLiteral("one") + nul + QStringLiteral(" two"));
        view->post();
        QCOMPARE(stored(0, "Notes").toString(), QStringLiteral("one two"));
    }

    void typedNumberPosts()
    {
        ui::DbLineEdit amount;
        amount.bind(view.get(), "Amount");
        amount.selectAll();
        QTest::keyClicks(&amount, "99.95");
        QCOMPARE(view->state(), DatasetState::Browse);  // a number goes in only when done
        QTest::keyClick(&amount, Qt::Key_Enter);
        QCOMPARE(stored(0, "Amount").toDouble(), 99.95);
        QCOMPARE(amount.text(), QStringLiteral("99.95"));
    }

    void badValueShowsTheMessageAndStoresNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters for money") << "Amount" << "abc" << "12.50";
        QTest::newRow("fraction for a whole number") << "Qty" << "1.5" << "3";
        QTest::newRow("not a date") << "Due" << "31/02/2026" << "12/04/2026";
    }

    void badValueShowsTheMessageAndStoresNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        ui::DbLineEdit edit;
        edit.bind(view.get(), field);
        const QVariant before = stored(0, field);
        edit.selectAll();
        QTest::keyClicks(&edit, typed);
        QTest::keyClick(&edit, Qt::Key_Return);

        QCOMPARE(script.questions().size(), 1);
        const ui::Question& q = script.questions().first();
        QCOMPARE(q.kind, ui::Question::Kind::Message);
        QCOMPARE(q.title, QStringLiteral("Kit"));
        QVERIFY2(q.content.contains(typed) && q.content.contains(field), qPrintable(q.content));
        QCOMPARE(edit.text(), shown);
        QCOMPARE(view->state(), DatasetState::Browse);
        QCOMPARE(stored(0, field), before);
    }

    void keepEditingLeavesThePostToTheWindow()
    {
        ui::DbLineEdit amount;
        amount.bind(view.get(), "Amount");
        amount.setWriteBack(ui::WriteBack::KeepEditing);
        amount.selectAll();
        QTest::keyClicks(&amount, "5");
        QTest::keyClick(&amount, Qt::Key_Return);
        QCOMPARE(view->state(), DatasetState::Edit);
        QCOMPARE(view->fieldByName("Amount").asFloat(), 5.0);
        QCOMPARE(stored(0, "Amount").toDouble(), 12.5);
        view->post();
        QCOMPARE(stored(0, "Amount").toDouble(), 5.0);
    }

    void commitEditsWritesWhatWasTyped()
    {
        QWidget window;
        auto* amount = new ui::DbLineEdit(&window);
        amount->bind(view.get(), "Amount");
        amount->selectAll();
        QTest::keyClicks(amount, "7");  // no Enter, the box never left
        ui::commitEdits(&window);
        QCOMPARE(stored(0, "Amount").toDouble(), 7.0);
    }

    void checkBoxDateAndSpinBoxesWrite()
    {
        ui::DbCheckBox active;
        active.bind(view.get(), "Active");
        active.click();
        QCOMPARE(stored(0, "Active").toBool(), false);
        QCOMPARE(view->state(), DatasetState::Browse);

        ui::DbDateEdit due;
        due.bind(view.get(), "Due");
        due.setValue(QDate(2026, 6, 1));
        QCOMPARE(stored(0, "Due").toDate(), QDate(2026, 6, 1));
        // Delete over the whole text empties the date.
        due.setFocus();
        due.selectAll();
        QTest::keyClick(&due, Qt::Key_Delete);
        QVERIFY(due.isEmpty());
        due.commit();
        QVERIFY(stored(0, "Due").isNull());
        // Typing into the empty box starts from today.
        QTest::keyClicks(&due, "09");
        due.commit();
        QCOMPARE(stored(0, "Due").toDate(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 9));

        ui::DbDoubleSpinBox weight;
        weight.bind(view.get(), "Weight");
        weight.setValue(2.25);
        QCOMPARE(view->state(), DatasetState::Edit);
        weight.commit();
        QCOMPARE(stored(0, "Weight").toDouble(), 2.25);

        ui::DbSpinBox qty;
        qty.bind(view.get(), "Qty");
        qty.stepUp();
        qty.commit();
        QCOMPARE(stored(0, "Qty").toInt(), 4);
    }

    void memoWritesWhenLeft()
    {
        QWidget window;
        auto* notes = new ui::DbMemo(&window);
        auto* other = new QLineEdit(&window);
        notes->setRichText(true);
        notes->bind(view.get(), "Notes");
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        notes->setFocus();
        notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes, " now");
        other->setFocus();
        QVERIFY(view->state() == DatasetState::Browse);
        const QString html = stored(0, "Notes").toString();
        QVERIFY(ui::isRichText(html));
        QCOMPARE(ui::richTextToPlain(html), QStringLiteral("Call before fixing\nSecond line now"));

        // Emptied: the memo is emptied, not left holding an empty page of HTML.
        notes->setFocus();
        notes->selectAll();
        QTest::keyClick(notes, Qt::Key_Delete);
        other->setFocus();
        QVERIFY(stored(0, "Notes").isNull());
    }

    void lookupComboWritesThePickAndMovesTheList()
    {
        ui::DbLookupCombo place;
        place.setLookup(places.get(), "PlaceName");
        place.bind(view.get(), "Place");
        QCOMPARE(place.count(), 3);
        QCOMPARE(place.itemText(1), QStringLiteral("Ford Green"));
        QCOMPARE(place.currentText(), QString());

        place.setCurrentIndex(1);
        emit place.activated(1);  // as a pick in the list does
        QCOMPARE(stored(0, "Place").toString(), QStringLiteral("Ford Green"));
        QCOMPARE(places->recNo(), 1);

        // A place no longer in the list still shows.
        view->edit();
        view->setValue("Place", "Old Cemetery");
        view->post();
        QCOMPARE(place.currentText(), QStringLiteral("Old Cemetery"));
        QCOMPARE(place.currentIndex(), -1);

        // Typed text is written, and the list follows a typed name.
        place.lineEdit()->selectAll();
        QTest::keyClicks(place.lineEdit(), "wath");
        place.commit();
        QCOMPARE(stored(0, "Place").toString(), QStringLiteral("wath"));
        QCOMPARE(places->recNo(), 2);

        // The list follows its view's rows.
        places->append();
        places->setValue("PlaceName", "Rawmarsh");
        places->post();
        QCOMPARE(place.count(), 4);

        // List-only boxes take no typing.
        place.setListOnly(true);
        QVERIFY(place.lineEdit()->isReadOnly());
    }

    void lookupComboWithKeyStoresTheKey()
    {
        ui::DbLookupCombo place;
        place.setLookup(places.get(), "PlaceName", "PlaceId");
        place.bind(view.get(), "PlaceNo");
        emit place.activated(2);
        QCOMPARE(stored(0, "PlaceNo").toInt(), 30);
        QCOMPARE(place.currentText(), QStringLiteral("Wath"));

        // A typed name that is not in the list puts the stored one back.
        place.lineEdit()->selectAll();
        QTest::keyClicks(place.lineEdit(), "Nowhere");
        place.commit();
        QCOMPARE(stored(0, "PlaceNo").toInt(), 30);
        QCOMPARE(place.currentText(), QStringLiteral("Wath"));
    }

    // ---------------------------------------------------------------- grid model

    void gridModelShowsColumnsByKind()
    {
        QIcon no(QPixmap(8, 8));
        QPixmap yesPixmap(8, 8);
        yesPixmap.fill(Qt::green);
        QIcon yes(yesPixmap);
        ui::DatasetModel model;
        model.setDataset(view.get(), {{"Name", "Client"},
                                      {"Amount"},
                                      {"Amount", "Two", 0, ui::ColumnKind::Number},
                                      {"Active"},
                                      {"Active", "TC", 0, ui::ColumnKind::Image, no, yes},
                                      {"Notes", "Notes/Information", 0, ui::ColumnKind::RichText},
                                      {"Due"},
                                      {"Qty"}});
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 8);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Client"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Amount"));  // the field's label

        const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
            return model.data(model.index(row, column), role);
        };
        QCOMPARE(cell(0, 0).toString(), QStringLiteral("Adams"));
        QCOMPARE(cell(2, 1).toString(), QStringLiteral("£1,234.50"));
        QCOMPARE(cell(2, 2).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(cell(1, 2).toString(), QString());  // empty stays empty
        QCOMPARE(cell(0, 3, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(cell(2, 3, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(cell(1, 3, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(cell(0, 3).toString(), QString());
        QCOMPARE(cell(0, 4, Qt::DecorationRole).value<QIcon>().cacheKey(), yes.cacheKey());
        QCOMPARE(cell(2, 4, Qt::DecorationRole).value<QIcon>().cacheKey(), no.cacheKey());
        QCOMPARE(cell(0, 5).toString(), QStringLiteral("Call before fixing Second line"));
        QCOMPARE(cell(1, 5).toString(), QStringLiteral("plain notes"));
        QCOMPARE(cell(0, 6).toString(), QStringLiteral("12/04/2026"));
        QCOMPARE(cell(2, 7).toString(), QStringLiteral("7"));
        QCOMPARE(cell(0, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));  // current row mark
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QString());
    }

    void gridModelFollowsTheDataset()
    {
        ui::DatasetModel model;
        model.setDataset(view.get(), {{"Name"}, {"Notes", {}, 0, ui::ColumnKind::RichText}});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        view->moveTo(2);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().at(0).value<QModelIndex>().row(), 2);
        QCOMPARE(model.headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));

        // An edit in progress shows in the row; a changed rich text is not shown stale.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Call before fixing Second line"));
        view->moveTo(0);
        view->edit();
        view->setValue("Notes", "<p>New <i>text</i></p>");
        view->post();
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("New text"));

        view->setFilter(QStringLiteral("Active = True"));
        view->setFiltered(true);
        QVERIFY(!reset.isEmpty());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("Mcadam"));
        view->close();
        QCOMPARE(model.rowCount(), 0);
    }

    void gridModelWithoutColumnsShowsTheVisibleFields()
    {
        view->fieldByName("Notes").setVisible(false);
        view->fieldByName("Name").setDisplayLabel("Client Name");
        ui::DatasetModel model;
        model.setDataset(view.get());
        QCOMPARE(model.columnCount(), kitTable().fields.size() - 1);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Client Name"));
        QCOMPARE(model.columnOf("notes"), -1);
        QCOMPARE(model.columnOf("qty"), 2);
    }

    void gridReadsOnlyTheRowsItShows()
    {
        CountingDataset big(100000);
        big.open();
        ui::DatasetGrid grid;
        grid.resize(400, 300);
        grid.bind(&big, {{"Name"}, {"Amount"}, {"Paid"}});
        QCOMPARE(grid.model()->rowCount(), 100000);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.grab();
        grid.scrollTo(grid.model()->index(99990, 0), QAbstractItemView::PositionAtTop);
        grid.grab();  // paints what is on the screen now
        QCOMPARE(grid.model()->data(grid.model()->index(99990, 1)).toString(), QStringLiteral("£149,986.50"));
        // The rows of the first screen and of the last, each read with the block around it.
        QVERIFY(big.read.count(1) && big.read.count(99991));
        QVERIFY2(big.read.size() <= 3 * 64, qPrintable(QString::number(big.read.size())));
        for (qint64 id : big.read)
            QVERIFY2(id <= 64 || id > 99900, qPrintable(QString::number(id)));
        QCOMPARE(big.recNo(), 0);  // reading never moved the cursor

        // The last row too.
        QCOMPARE(grid.model()->data(grid.model()->index(99999, 0)).toString(), QStringLiteral("Row 100000"));
    }

    void gridAndDatasetMoveTogether()
    {
        ui::DatasetGrid grid;
        grid.bind(view.get(), {{"Name", {}, 140}, {"Amount"}});
        QCOMPARE(grid.columnWidth(0), 140);
        QCOMPARE(grid.currentIndex().row(), 0);

        grid.setCurrentIndex(grid.model()->index(2, 1));  // the user picks a row
        QCOMPARE(view->recNo(), 2);
        view->moveTo(3);  // the program moves the dataset
        QCOMPARE(grid.currentIndex().row(), 3);
        QVERIFY(grid.selectionModel()->isRowSelected(3, {}));

        view->setFilter(QStringLiteral("Active = True"));
        view->setFiltered(true);  // rows change: the grid stands on the dataset's row
        QCOMPARE(grid.currentIndex().row(), view->recNo());
        QCOMPARE(grid.columnWidth(0), 140);

        // Another view adds a row: picking a row fetches the rows again under the grid.
        TableView other(conn, kitTable());
        other.open();
        other.append();
        other.setValue("Name", "Zed");
        other.setValue("Active", true);
        other.post();
        QCOMPARE(view->recNo(), 0);
        grid.setCurrentIndex(grid.model()->index(1, 0));
        QCOMPARE(view->recNo(), 1);
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(grid.currentIndex().row(), 1);
        QVERIFY(grid.selectionModel()->isRowSelected(1, {}));
    }

    void gridBalloons()
    {
        ui::DatasetGrid grid;
        grid.bind(view.get(), {{"Name"}, {"Notes"}});
        grid.setBalloonProvider([this](int row, int column) -> std::optional<ui::Balloon> {
            if (column != 1)
                return std::nullopt;
            const QString notes = ui::richTextToPlain(view->valueAt(row, view->fieldIndex("Notes")).toString());
            return ui::Balloon{QStringLiteral("Order Notes"), QStringLiteral("Order Notes\r") + notes};
        });
        grid.show();
        QVERIFY(grid.showBalloonAt(grid.model()->index(1, 1), grid.mapToGlobal(QPoint(10, 10))));
        ui::BalloonTip* balloon = ui::BalloonTip::shown();
        QVERIFY(balloon);
        QCOMPARE(balloon->title(), QStringLiteral("Order Notes"));
        QCOMPARE(balloon->text(), QStringLiteral("Order Notes\nplain notes"));
        QVERIFY(!grid.showBalloonAt(grid.model()->index(1, 0), grid.mapToGlobal(QPoint(10, 10))));
        QVERIFY(!ui::BalloonTip::shown());
    }

    // ---------------------------------------------------------------- locate

    void locateFindsWrapsAndFails()
    {
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        QList<int> rows;
        script.onModal("LocateDialog", [&](QDialog& dialog) {
            auto* text = dialog.findChild<QLineEdit*>("SearchEdit");
            auto* findNext = dialog.findChild<QPushButton*>("FindNextButton");
            if (!text || !findNext || !findNext->isDefault())
                return -1;
            text->setText("ADA");
            QTest::keyClick(text, Qt::Key_Return);  // the default button
            rows << view->recNo();
            findNext->click();  // past the end, round from the top
            rows << view->recNo();
            text->setText("zzz");
            findNext->click();
            rows << view->recNo();
            return int(QDialog::Rejected);
        });
        ui::LocateDialog search(view.get());
        search.setWindowTitle("Search..");
        search.setField("name");
        QCOMPARE(search.fieldName(), QStringLiteral("Name"));
        QCOMPARE(ui::execModal(search), int(QDialog::Rejected));
        QCOMPARE(rows, (QList<int>{3, 0, 0}));
        const ui::Question& failed = script.questions().last();
        QCOMPARE(failed.kind, ui::Question::Kind::Message);
        QCOMPARE(failed.title, QStringLiteral("Search.."));
        QCOMPARE(failed.content, QStringLiteral("Search value not found"));
    }

    void locateMatchesWhatTheUserReads_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("rich text by its words") << "Notes" << "BEFORE FIXING" << 0;
        QTest::newRow("not by its markup") << "Notes" << "font" << -1;
        QTest::newRow("date as shown") << "Due" << "/05/2026" << 2;
        QTest::newRow("number as typed") << "Amount" << "1234.5" << 2;
        QTest::newRow("empty values never match") << "Qty" << "0" << 3;
    }

    void locateMatchesWhatTheUserReads()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, row);
        QCOMPARE(ui::LocateDialog::findRow(*view, view->fieldIndex(field), text, -1), row);
    }

    // ---------------------------------------------------------------- find over a grid

    void gridFindGoesOnAndSaysWhenDone()
    {
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        ui::DatasetGrid grid;
        grid.bind(view.get(), {{"Name"}, {"Place"}});
        ui::GridFindDialog find(&grid);
        find.setWindowTitle("Find Contact");

        find.setOptions({.text = "a"});
        QVERIFY(find.findNext());
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 0));
        QCOMPARE(view->recNo(), 0);
        QVERIFY(find.findNext());
        QCOMPARE(view->recNo(), 2);  // Brown has no "a"
        QVERIFY(find.findNext());
        QCOMPARE(view->recNo(), 3);
        QVERIFY(!find.findNext());
        QCOMPARE(script.questions().last().content, QStringLiteral("No more occurences of text a"));
        QCOMPARE(script.questions().last().title, QStringLiteral("Find Contact"));
        QVERIFY(find.findNext());  // a new run from the top
        QCOMPARE(view->recNo(), 0);

        find.setOptions({.text = "zzz"});
        QVERIFY(!find.findNext());
        QCOMPARE(script.questions().last().content, QStringLiteral("Could not find text"));

        find.setOptions({.text = "r", .direction = ui::GridFindDialog::Direction::Backward});
        QVERIFY(find.findNext());
        QCOMPARE(view->recNo(), 2);  // from the bottom up: Carter before Brown
        QVERIFY(find.findNext());
        QCOMPARE(view->recNo(), 1);

        view->moveTo(3);
        find.setOptions({.text = "a", .scope = ui::GridFindDialog::Scope::CurrentRow});
        QVERIFY(find.findNext());
        QCOMPARE(view->recNo(), 3);
    }

    void gridFindMatches_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("match");
        enum { None, Case, Words, First, Wild, Whole };
        QTest::newRow("anywhere, any case") << "Mr Smith" << "SMI" << int(None) << true;
        QTest::newRow("case sensitive") << "Mr Smith" << "SMI" << int(Case) << false;
        QTest::newRow("whole word") << "Mr Smith" << "Smith" << int(Words) << true;
        QTest::newRow("not part of a word") << "Mr Smithson" << "Smith" << int(Words) << false;
        QTest::newRow("from the first character") << "Mr Smith" << "Smith" << int(First) << false;
        QTest::newRow("wildcard") << "Mr Smith" << "S?i*h" << int(Wild) << true;
        QTest::newRow("wildcard characters plain otherwise") << "Mr Smith" << "S?i" << int(None) << false;
        QTest::newRow("regex characters are plain") << "O'Brien (Jnr)" << "(jnr)" << int(None) << true;
        QTest::newRow("whole cell") << "Smith" << "smith" << int(Whole) << true;
        QTest::newRow("not the whole cell") << "Smiths" << "smith" << int(Whole) << false;
    }

    void gridFindMatches()
    {
        QFETCH(QString, cell);
        QFETCH(QString, text);
        QFETCH(int, option);
        QFETCH(bool, match);
        ui::GridFindDialog::Options o{.text = text};
        o.caseSensitive = option == 1;
        o.wholeWords = option == 2;
        o.fromFirstChar = option == 3;
        o.wildcards = option == 4;
        o.wholeCell = option == 5;
        QCOMPARE(ui::GridFindDialog::matches(cell, o), match);
    }

    // ---------------------------------------------------------------- rich text

    void richTextToPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lineBreak");
        QTest::addColumn<QString>("plain");
        QTest::newRow("plain stays") << "Line one\nLine two" << "\n" << "Line one\nLine two";
        QTest::newRow("plain with CR LF") << "Line one\r\nLine two" << "\r\n" << "Line one\r\nLine two";
        QTest::newRow("paragraphs") << kRichNotes << "\r\n" << "Call before fixing\r\nSecond line";
        QTest::newRow("line break") << "<p>a<br>b</p>" << "\n" << "a\nb";
        QTest::newRow("entities") << "<p>Smith &amp; Sons &lt;Ltd&gt;</p>" << "\n" << "Smith & Sons <Ltd>";
        QTest::newRow("empty") << "" << "\n" << "";
        QTextEdit blank;
        QTest::newRow("empty editor page") << blank.toHtml() << "\n" << "";
    }

    void richTextToPlain()
    {
        QFETCH(QString, text);
        QFETCH(QString, lineBreak);
        QFETCH(QString, plain);
        QCOMPARE(ui::richTextToPlain(text, lineBreak), plain);
    }

    void richTextEditorRoundTrip()
    {
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        view->moveTo(1);  // plain notes
        script.onModal("RichTextEditor", [](QDialog& dialog) {
            auto* edit = dialog.findChild<QTextEdit*>("RichTextEdit");
            auto* bold = dialog.findChild<QAction*>("BoldAction");
            auto* ok = dialog.findChild<QPushButton*>("OkButton");
            if (!edit || !bold || !ok || edit->toPlainText() != "plain notes")
                return -1;
            edit->moveCursor(QTextCursor::End);
            bold->trigger();
            QTest::keyClicks(edit, " URGENT");
            ok->click();
            return -1;  // closed by OK
        });
        ui::RichTextEditorDialog notes;
        notes.setCaption("Notes on Order No. 260101/120000");
        notes.setPrintHeader({"Mr Brown", "Order No.260101/120000", {}});
        notes.setPrintFooter({"Printed On 01/01/2026", {}, "Jobe No.ABCDEFGH"});
        notes.bind(view.get(), "Notes");
        QCOMPARE(ui::execModal(notes), int(QDialog::Accepted));
        QCOMPARE(script.questions().last().title, QStringLiteral("Notes on Order No. 260101/120000"));

        const QString html = stored(1, "Notes").toString();
        QVERIFY(ui::isRichText(html));
        QVERIFY(html.contains("font-weight:700"));
        QCOMPARE(ui::richTextToPlain(html), QStringLiteral("plain notes URGENT"));
        QCOMPARE(notes.plainText(), QStringLiteral("plain notes URGENT"));
        QCOMPARE(view->state(), DatasetState::Browse);
    }

    void richTextEditorCancelAndBlank()
    {
        ui::ScriptedPrompts script;
        ui::PromptOverride use(script);
        script.onModal("RichTextEditor", [](QDialog& dialog) {
            dialog.findChild<QTextEdit*>("RichTextEdit")->setPlainText("thrown away");
            return int(QDialog::Rejected);
        });
        ui::RichTextEditorDialog cancelled;
        cancelled.bind(view.get(), "Notes");
        ui::execModal(cancelled);
        QCOMPARE(stored(0, "Notes").toString(), kRichNotes);

        script.onModal("RichTextEditor", [](QDialog& dialog) {
            dialog.findChild<QTextEdit*>("RichTextEdit")->setPlainText("  \n ");
            dialog.findChild<QPushButton*>("OkButton")->click();
            return -1;
        });
        ui::RichTextEditorDialog blanked;
        blanked.bind(view.get(), "Notes");
        ui::execModal(blanked);
        QVERIFY(stored(0, "Notes").isNull());  // blank notes are no notes
    }

    void richTextEditorPrintsEveryPage()
    {
        ui::RichTextEditorDialog notes;
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("Line %1").arg(i);
        notes.setText(lines.join('\n'));
        notes.setPrintHeader({"Left", "Centre", {}});
        notes.setPrintFooter({{}, {}, "Right"});
        QTemporaryDir dir;
        const QString file = dir.filePath("notes.pdf");
        {
            QPdfWriter pdf(file);
            notes.print(pdf);
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY2(bytes.count("/Type /Page\n") >= 3, "200 lines take several pages");
    }

    // ---------------------------------------------------------------- badge button

    void badgeButton()
    {
        QWidget window;
        auto* notes = new ui::BadgeButton(QStringLiteral("Order &Notes"), &window);
        notes->resize(120, 40);
        QSignalSpy clicked(notes, &QPushButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QImage plain = notes->grab().toImage();

        const QSize bare = notes->sizeHint();
        notes->setBadge(QStringLiteral("Notes"));
        QCOMPARE(notes->badge(), QStringLiteral("Notes"));
        // A layout gives the button room for its whole caption beside the badge.
        const int caption = notes->fontMetrics().horizontalAdvance(QStringLiteral("Order Notes"));
        QVERIFY(notes->minimumSizeHint().width() >= caption + notes->badgeRect().width());
        QVERIFY(notes->sizeHint().width() >= bare.width());
        QVERIFY(notes->rect().contains(notes->badgeRect()));
        QVERIFY(notes->badgeRect().right() >= notes->width() - 2);  // at the top right
        QVERIFY(notes->grab().toImage() != plain);
        notes->setShadow(true);
        QVERIFY(notes->hasShadow());

        notes->setBadge({});
        notes->setShadow(false);
        QVERIFY(!notes->hasBadge() && !notes->hasShadow());
        QVERIFY(notes->badgeRect().isNull());

        QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);  // the mnemonic still works
        QTRY_COMPARE(clicked.size(), 1);
    }
};

QTEST_MAIN(KitTest)
#include "tst_kit.moc"
