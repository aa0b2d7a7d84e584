// The due-alert colours: the colour texts of the settings, and the form over a fresh data
// folder, driven through scripted prompts.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/DataModules.h"
#include "data/Options.h"
#include "data/dmOrder.h"
#include "shell/ColourPicker.h"
#include "shell/DueAlertColours.h"
#include "shell/frmJobColourSelect.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testui;

namespace {

QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

using Colour = std::optional<QColor>;

}  // namespace

class TestDueAlertColours : public QObject {
    Q_OBJECT

    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    static engine::TableView& options() { return *data::OrderDM->OptionsTable; }
    static std::optional<QString> band(int n) { return data::Options::read(options(), shell::dueAlertBandKey(n)); }

    void showForm(std::function<void(TDueAlertColourForm&)> steps)
    {
        script.onModal(txt("DueAlertColourForm"), [&](QDialog& d) {
            steps(static_cast<TDueAlertColourForm&>(d));
            return int(QDialog::Rejected);
        });
        shell::openDueAlertColours(nullptr);
    }

    static QColor sample(QWidget& form, const char* label)
    {
        return child<QLabel>(form, label)->palette().color(QPalette::WindowText);
    }

private slots:
    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        modules = std::make_unique<data::DataModules>();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        useScript.reset();
        modules.reset();
        folder.reset();
    }

    void colourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Colour>("colour");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << txt("clNone") << Colour() << txt("clNone");
        QTest::newRow("default is none") << txt("clDefault") << Colour() << txt("clNone");
        QTest::newRow("red by name") << txt("clRed") << Colour(QColor(255, 0, 0)) << txt("clRed");
        QTest::newRow("name in any case") << txt("CLNAVY") << Colour(QColor(0, 0, 128)) << txt("clNavy");
        QTest::newRow("blue-green-red digits") << txt("$00336699") << Colour(QColor(0x99, 0x66, 0x33)) << txt("$00336699");
        QTest::newRow("digits of a standard colour") << txt("$000000FF") << Colour(QColor(255, 0, 0)) << txt("clRed");
        QTest::newRow("none by number") << txt("$1FFFFFFF") << Colour() << txt("clNone");
        QTest::newRow("decimal number") << txt("65280") << Colour(QColor(0, 255, 0)) << txt("clLime");
        QTest::newRow("no colour at all") << txt("purple-ish") << Colour() << txt("clNone");
    }

    void colourTexts()
    {
        QFETCH(QString, text);
        QFETCH(Colour, colour);
        QFETCH(QString, written);
        QCOMPARE(shell::colourFromText(text), colour);
        QCOMPARE(shell::colourToText(shell::colourFromText(text)), written);
    }

    void updateMakesEveryBandAndStoresTheChosenOne()
    {
        showForm([&](TDueAlertColourForm& d) {
            QCOMPARE(d.bandCount(), 5);
            QCOMPARE(d.selectedBand(), 1);
            QVERIFY(child<QRadioButton>(d, "DueIn3RB")->isChecked());
            QCOMPARE(d.sampleColour(), Colour());  // no keys: band 1 has no colour
            child<shell::ColourPicker>(d, "ColourSelect")->pick(QColor(Qt::red));
            QCOMPARE(sample(d, "SampleLabel1"), QColor(Qt::red));
            QCOMPARE(sample(d, "SampleLabel2"), QColor(Qt::red));
            QVERIFY(!band(1));  // picking stores nothing
            child(d, "UpdateButton")->click();
        });
        QCOMPARE(script.questions().last().content, txt("Band 1 (&3 days) has been changed to clRed"));
        QCOMPARE(band(1), txt("clRed"));
        for (int n = 2; n <= 5; ++n)
            QCOMPARE(band(n), txt("clNone"));
    }

    void choosingABandShowsItsColourAndStoresNothing()
    {
        data::Options::write(options(), txt("Band 4"), txt("$00336699"));
        data::Options::write(options(), txt("Band 5"), txt("clYellow"));
        showForm([&](TDueAlertColourForm& d) {
            child<QRadioButton>(d, "DueIn20RB")->click();
            QCOMPARE(d.selectedBand(), 4);
            QCOMPARE(d.sampleColour(), Colour(QColor(0x99, 0x66, 0x33)));
            QCOMPARE(child<shell::ColourPicker>(d, "ColourSelect")->colour(), Colour(QColor(0x99, 0x66, 0x33)));
            child<shell::ColourPicker>(d, "ColourSelect")->pick(QColor(Qt::blue));
            child<QRadioButton>(d, "PastDueRB")->click();
            QCOMPARE(d.sampleColour(), Colour(QColor(Qt::yellow)));
        });
        QCOMPARE(band(4), txt("$00336699"));
        QVERIFY(!band(1));

        // "Automatic" and the colour dialog's own colour on the past-due band.
        showForm([&](TDueAlertColourForm& d) {
            child<QRadioButton>(d, "PastDueRB")->click();
            auto* picker = child<shell::ColourPicker>(d, "ColourSelect");
            script.onModal(txt("ColourDialog"), [](QDialog& dialog) {
                static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0x12, 0x34, 0x56));
                return int(QDialog::Accepted);
            });
            picker->pickMore();
            child(d, "UpdateButton")->click();
            QCOMPARE(script.questions().last().content, txt("Band 5 (&Past Due) has been changed to $00563412"));
            picker->pick(std::nullopt);
            child(d, "UpdateButton")->click();
        });
        QCOMPARE(band(5), txt("clNone"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestDueAlertColours tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_duealertcolours.moc"
