// Job pictures: the rules of the picture store, the images dialog with its comments
// dialog, and the order editor's "Pictures" button, over a fresh data folder with a
// source folder of pictures, driven through scripted prompts.

#include "WidgetSteps.h"
#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/DataModules.h"
#include "data/dmOrder.h"
#include "extras/JobPictures.h"
#include "extras/frmAddComments.h"
#include "extras/frmAddImages.h"
#include "orders/OrderEditorEntry.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "tools/qvdata/Seed.h"
#include "ui/BadgeButton.h"
#include "ui/DbControls.h"
#include "ui/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using engine::TableView;

using namespace testui;

namespace {

QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

void writePicture(const QString& path, Qt::GlobalColor colour)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "JPG"));
}

// Waits for a window's thumbnails to come in.
template <typename Form>
void settle(Form& form)
{
    QVERIFY(QTest::qWaitFor([&form] { return form.loading() == 0; }, 10000));
}

// A modal window driven by `steps`; closed with Cancel unless the steps closed it.
ui::ScriptedPrompts::ModalHandler drive(std::function<void(QDialog&)> steps)
{
    return [steps](QDialog& d) {
        steps(d);
        return int(QDialog::Rejected);
    };
}

QStringList captions(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT

    QTemporaryDir config;
    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    std::unique_ptr<QTemporaryDir> source;
    ui::ScriptedPrompts script;
    std::unique_ptr<ui::PromptOverride> useScript;

    static data::TOrderDM& dm() { return *data::OrderDM; }
    static TableView& pictures() { return *dm().PicturesTable; }
    static QString store() { return platform::Paths::picturesFolder(); }

    QString addOrder(const QString& name)
    {
        TableView& h = *dm().OrderHeadTable;
        h.setFiltered(false);
        h.append();
        const QString no = h.fieldByName(txt("OrderNo")).asString();
        h.edit();
        h.setValue(txt("Name"), name);
        h.post();
        platform::Clock::advance(1000);
        return no;
    }

    void makeCurrent(const QString& orderNo)
    {
        dm().OrderHeadTable->setFiltered(false);
        QVERIFY(dm().OrderHeadTable->locate(txt("OrderNo"), orderNo));
    }

    // The stored file names of an order's pictures, by position.
    QStringList storedFor(const QString& orderNo)
    {
        TableView& p = pictures();
        p.setFilter(txt("(OrderNo = '%1')").arg(orderNo));
        p.setFiltered(true);
        QStringList out;
        for (p.first(); !p.eof(); p.next())
            out << QString::number(p.fieldByName(txt("Index")).asInteger()) + txt(" ")
                       + p.fieldByName(txt("FileName")).asString();
        return out;
    }

    QString sourceFile(const char* name) const { return QDir(source->path()).filePath(txt(name)); }

    // Shows the images dialog on the current order, running `steps` once its thumbnails
    // are in.
    void showImages(std::function<void(TAddImagesForm&)> steps)
    {
        script.onModal(txt("AddImagesForm"), drive([&](QDialog& d) {
            auto& form = static_cast<TAddImagesForm&>(d);
            settle(form);
            steps(form);
        }));
        orders::editorLinks().openPictures(nullptr);
    }

    static QListWidget* available(QWidget& d) { return child<QListWidget>(d, "AvailableList"); }
    static QListWidget* attached(QWidget& d) { return child<QListWidget>(d, "AttachedList"); }

    static void pick(QListWidget* list, const QString& caption)
    {
        const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(caption));
        list->setCurrentItem(found.first());
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The machine's own settings and server drive are out of reach.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        qunsetenv(platform::Paths::ServerRootVariable);
    }

    void init()
    {
        folder = std::make_unique<testdb::DataFolder>();
        platform::Clock::setFixed(QDateTime(QDate(2024, 6, 3), QTime(12, 0)));
        tools::Seed::write(*data::Alias::connection());
        modules = std::make_unique<data::DataModules>();
        QFile::remove(platform::Paths::settingsFile());
        source = std::make_unique<QTemporaryDir>();
        writePicture(sourceFile("IMG_0001.JPG"), Qt::red);
        writePicture(sourceFile("b.jpg"), Qt::blue);
        QFile notes(sourceFile("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QVERIFY(QDir(source->path()).mkdir(txt("folder.jpg")));
        QVERIFY(QDir().mkpath(store()));
        extras::setPictureSourceFolder(source->path());
        extras::installPictures();
        script.clear();
        useScript = std::make_unique<ui::PromptOverride>(script);
    }

    void cleanup()
    {
        QCOMPARE(script.remaining(), 0);
        orders::editorLinks() = {};
        useScript.reset();
        modules.reset();
        folder.reset();
        source.reset();
        platform::Clock::reset();
    }

    // ---------------------------------------------------------------- rules

    void jpegFilesInAnyLetterCase()
    {
        QCOMPARE(extras::jpegFiles(source->path()), (QStringList{txt("b.jpg"), txt("IMG_0001.JPG")}));
        QCOMPARE(extras::jpegFiles(QString()), QStringList());
    }

    void bareNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("bare");
        QTest::newRow("bare") << txt("a.jpg") << txt("a.jpg");
        QTest::newRow("up a folder") << txt("../../etc/x.jpg") << txt("x.jpg");
        QTest::newRow("a Windows path") << txt("C:\\QV\\y.JPG") << txt("y.JPG");
        QTest::newRow("only up") << txt("..") << QString();
        QTest::newRow("a folder") << txt("pictures/") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void bareNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, bare);
        QCOMPARE(extras::bareFileName(stored), bare);
    }

    void storeNamesAreTheirOwn()
    {
        QCOMPARE(extras::storeNameFor(txt("240501/000001"), txt("IMG_0001.JPG"), store()), txt("240501-000001_1.JPG"));
        QFile taken(QDir(store()).filePath(txt("240501-000001_1.JPG")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QCOMPARE(extras::storeNameFor(txt("240501/000001"), txt("b.jpg"), store()), txt("240501-000001_2.jpg"));
    }

    // ---------------------------------------------------------------- the images dialog

    void addedPicturesAreStoredUnderNamesOfTheirOwn()
    {
        const QString first = addOrder(txt("Ann Evans"));
        const QString second = addOrder(txt("Bob Ellis"));
        makeCurrent(first);
        showImages([&](TAddImagesForm& d) {
            QCOMPARE(captions(available(d)), (QStringList{txt("b.jpg"), txt("IMG_0001.JPG")}));
            QVERIFY(!available(d)->item(1)->icon().isNull());
            pick(available(d), txt("IMG_0001.JPG"));
            click(d, "AddImageButton");
            click(d, "AddImageButton");
            QCOMPARE(script.questions().last().content, txt("The picture IMG_0001.JPG is already attached to this order"));
            QCOMPARE(captions(attached(d)), QStringList{txt("IMG_0001.JPG")});
            // Not stored yet.
            emit attached(d)->itemClicked(attached(d)->item(0));
            QVERIFY(script.questions().last().content.endsWith(txt(" Image not yet saved to database.")));
            script.answer(ui::FirstCommand + 1);  // no comments now
            click(d, "DoneButton");
        });
        QCOMPARE(script.questions().last().title, txt("Add Comments to Pictures"));
        const QString firstName = QString(first).replace(QLatin1Char('/'), QLatin1Char('-')) + txt("_1.JPG");
        QCOMPARE(storedFor(first), QStringList{txt("1 ") + firstName});
        QVERIFY(extras::sameFile(QDir(store()).filePath(firstName), sourceFile("IMG_0001.JPG")));

        // Another job's camera also wrote IMG_0001.JPG: it is stored apart, and the first
        // order's photo is left as it was.
        writePicture(sourceFile("IMG_0001.JPG"), Qt::green);
        makeCurrent(second);
        showImages([&](TAddImagesForm& d) {
            QCOMPARE(attached(d)->count(), 0);
            pick(available(d), txt("IMG_0001.JPG"));
            click(d, "AddImageButton");
            script.answer(ui::FirstCommand + 1);
            click(d, "DoneButton");
        });
        const QString secondName = QString(second).replace(QLatin1Char('/'), QLatin1Char('-')) + txt("_1.JPG");
        QCOMPARE(storedFor(second), QStringList{txt("1 ") + secondName});
        QVERIFY(extras::sameFile(QDir(store()).filePath(secondName), sourceFile("IMG_0001.JPG")));
        QVERIFY(!extras::sameFile(QDir(store()).filePath(firstName), sourceFile("IMG_0001.JPG")));

        // The same photo again, after it was stored under its own name, is already attached.
        makeCurrent(second);
        showImages([&](TAddImagesForm& d) {
            QCOMPARE(captions(attached(d)), QStringList{secondName});
            pick(available(d), txt("IMG_0001.JPG"));
            click(d, "AddImageButton");
            QCOMPARE(script.questions().last().content, txt("The picture IMG_0001.JPG is already attached to this order"));
            d.reject();
        });
    }

    void removingAsksOnlyWhenThereAreComments()
    {
        const QString orderNo = addOrder(txt("Ann Evans"));
        makeCurrent(orderNo);
        showImages([&](TAddImagesForm& d) {
            for (const char* name : {"b.jpg", "IMG_0001.JPG"}) {
                pick(available(d), txt(name));
                click(d, "AddImageButton");
            }
            d.save();
            d.reject();
        });
        QCOMPARE(storedFor(orderNo).size(), 2);
        const QString firstName = storedFor(orderNo).first().mid(2);
        pictures().first();
        pictures().edit();
        pictures().setValue(txt("Comments"), txt("<p>The grave before the work</p>"));
        pictures().post();

        showImages([&](TAddImagesForm& d) {
            // Never stored: only the thumbnail goes, no row is touched and nothing asked.
            pick(available(d), txt("b.jpg"));
            writePicture(sourceFile("c.jpg"), Qt::yellow);
            d.loadFolder(source->path());
            settle(d);
            pick(available(d), txt("c.jpg"));
            click(d, "AddImageButton");
            const qsizetype asked = script.questions().size();
            click(d, "RemoveImageButton");
            QCOMPARE(script.questions().size(), asked);
            QCOMPARE(attached(d)->count(), 2);

            // With comments: asked, and "No" keeps it.
            pick(attached(d), firstName);
            script.answer(ui::FirstCommand + 1);
            click(d, "RemoveImageButton");
            QCOMPARE(script.questions().last().content,
                     txt("This picture has comments on it and they will be lost if this picture is deleted"));
            QCOMPARE(attached(d)->count(), 2);
            // The double-click asks first, then the comment question.
            script.answer(ui::FirstCommand).answer(ui::FirstCommand);
            emit attached(d)->itemDoubleClicked(attached(d)->findItems(firstName, Qt::MatchExactly).first());
            QCOMPARE(captions(attached(d)).size(), 1);
            d.reject();
        });
        // The one left is numbered 1; the file stays in the store.
        QCOMPARE(storedFor(orderNo).size(), 1);
        QVERIFY(storedFor(orderNo).first().startsWith(txt("1 ")));
        QVERIFY(QFile::exists(QDir(store()).filePath(firstName)));
    }

    void aFolderWithoutPicturesAndTheFileSource()
    {
        const QString orderNo = addOrder(txt("Ann Evans"));
        makeCurrent(orderNo);
        QTemporaryDir empty;
        showImages([&](TAddImagesForm& d) {
            const QString before = d.sourceFolder();
            d.loadFolder(empty.path());
            QCOMPARE(script.questions().last().content, txt("No JPG files in folder"));
            QCOMPARE(available(d)->count(), 0);
            // A cancelled file dialog keeps the folder there was.
            d.loadFolder(before);
            settle(d);
            script.onModal(txt("FileSourceDialog"), [](QDialog&) { return int(QDialog::Rejected); });
            click(d, "FileSourceButton");
            QCOMPARE(d.sourceFolder(), before);
            QCOMPARE(extras::pictureSourceFolder(), before);
            // A file picked elsewhere: its folder is the source from now on.
            QTemporaryDir other;
            writePicture(QDir(other.path()).filePath(txt("x.JPG")), Qt::green);
            script.onModal(txt("FileSourceDialog"), [&](QDialog& dialog) {
                auto& files = static_cast<QFileDialog&>(dialog);
                files.selectFile(QDir(other.path()).filePath(txt("x.JPG")));
                return int(QDialog::Accepted);
            });
            click(d, "FileSourceButton");
            settle(d);
            QCOMPARE(captions(available(d)), QStringList{txt("x.JPG")});
            QCOMPARE(QDir(extras::pictureSourceFolder()), QDir(other.path()));
            d.reject();
        });
    }

    void commentsAreKeptWithTheirPicture()
    {
        const QString orderNo = addOrder(txt("Ann Evans"));
        makeCurrent(orderNo);
        QString name;
        showImages([&](TAddImagesForm& d) {
            pick(available(d), txt("b.jpg"));
            click(d, "AddImageButton");
            script.onModal(txt("AddCommentsForm"), drive([&](QDialog& c) {
                auto& comments = static_cast<TAddCommentsForm&>(c);
                settle(comments);
                QVERIFY(!d.isVisible());
                name = attached(c)->item(0)->text();
                QCOMPARE(c.windowTitle(), txt("Adding comments to picture '") + name + txt("' on oder No. ") + orderNo);
                QCOMPARE(child<QLabel>(c, "CommentsLabel")->text(), txt("&Comments for ") + name);
                auto* memo = child<ui::DbMemo>(c, "CommentsMemo");
                memo->setFocus();
                QTest::keyClicks(memo, "Kerbs to be cleaned");
                click(c, "DoneButton");
            }));
            click(d, "AddCommentsButton");
            QVERIFY(d.isVisible());
            d.reject();
        });
        TableView& p = pictures();
        QVERIFY(p.locate(txt("FileName"), name));
        QVERIFY(p.fieldByName(txt("Comments")).asString().contains(txt("Kerbs to be cleaned")));
    }

    void theOrderEditorOpensIt()
    {
        const QString orderNo = addOrder(txt("Ann Evans"));
        makeCurrent(orderNo);
        script.onModal(txt("OrderForm"), drive([&](QDialog& editor) {
            script.onModal(txt("AddImagesForm"), drive([&](QDialog& d) {
                auto& form = static_cast<TAddImagesForm&>(d);
                QTRY_COMPARE(form.loading(), 0);
                QVERIFY(!editor.isVisible());
                pick(available(d), txt("b.jpg"));
                click(d, "AddImageButton");
                script.answer(ui::FirstCommand + 1);
                click(d, "DoneButton");
            }));
            click(editor, "PicturesButton");
            QCOMPARE(child<ui::BadgeButton>(editor, "PicturesButton")->badge(), txt("1"));
        }));
        order_editor::show(nullptr, false, false);
        QCOMPARE(storedFor(orderNo).size(), 1);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testdb::fixLocale();
    TestPictures tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_pictures.moc"
