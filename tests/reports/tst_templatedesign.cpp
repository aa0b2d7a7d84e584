// The editing behind the report designer, without windows: moves, resizes, band heights,
// alignment and sizes snap as a user expects; palette objects and dropped fields make
// objects the reader accepts; cut, copy, paste and delete; every change undoes to exactly
// what was there and redoes to what it made; saving keeps the version replaced as .bak and
// writes nothing that does not read, and a saved template reads back equal.

#include "reportengine/ReportTemplateReader.h"
#include "reports/TemplateDesign.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using reportengine::TemplateNode;
using reports::AlignEdge;
using reports::Handle;
using reports::NewObject;
using reports::SameSize;
using reports::SnapOptions;
using reports::TemplateDesign;

// QTest data columns hold their values in QVariant, so each enum or struct used with addColumn
// below must be declared as a metatype first.
Q_DECLARE_METATYPE(Handle)
Q_DECLARE_METATYPE(AlignEdge)
Q_DECLARE_METATYPE(SameSize)
Q_DECLARE_METATYPE(NewObject)

namespace {

// A title band with A and B, a data band with C and a line, and a comment that must survive.
const QByteArray Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- kept through every change -->
<report version="1" title="Design">
  <page paper="A4" margins="10"/>
  <datasets>
    <dataset name="OrderHeadTable" table="OrderHead.DB"/>
  </datasets>
  <bands>
    <band kind="reportTitle" height="40">
      <memo name="A" x="10" y="5" width="20" height="5"><text>A</text></memo>
      <memo name="B" x="40.3" y="12.5" width="30" height="6"><text>B</text></memo>
    </band>
    <band kind="masterData" dataset="OrderHeadTable" height="8">
      <memo name="C" x="0" y="1" width="50" height="6"><text>[OrderHeadTable.Name]</text></memo>
      <line name="L" x="0" y="7.5" width="190" height="0"/>
    </band>
  </bands>
</report>
)";

// grid() and edges() differ only in the third flag, which the rows of snapsToEdgesBeforeTheGrid
// show turns snapping to other objects' edges on.
SnapOptions grid() { return SnapOptions{true, 1.0, false, 1.0}; }
SnapOptions edges() { return SnapOptions{true, 1.0, true, 1.0}; }
// With both flags off, snapValue hands the value back untouched, so 14.63 stays 14.63.
SnapOptions noSnap() { return SnapOptions{false, 1.0, false, 1.0}; }

// Each test builds its own Fixture, so every row starts from the unchanged Template and rows share
// no undo history.
struct Fixture {
    TemplateDesign design;
    Fixture() {
        // Only the parsed document is used; the path passed next is a label for the design, and
        // nothing is read from it here.
        const reportengine::TemplateTreeResult tree = reportengine::readTemplateTree(Template);
        design.setDocument(tree.document, QStringLiteral("/reports/Design.fr3"));
    }
};

// Undo gives back exactly the tree before the change, redo exactly the tree after it.
void checkUndoRedo(TemplateDesign& design, const QByteArray& before) {
    // Precondition: the change since `before` must be exactly one step on the undo stack, because
    // a single undo is expected to restore `before` byte for byte.
    const QByteArray after = design.xml();
    QVERIFY(after != before);
    QVERIFY(design.isModified());
    // A null reading() means the edited tree no longer reads as a report, and readingError() then
    // carries the reason.
    QVERIFY2(design.reading(), qPrintable(design.readingError()));
    // The helper ends in the redone state, so a caller that wants the state before the change must
    // undo once more.
    design.undoStack().undo();
    QCOMPARE(design.xml(), before);
    design.undoStack().redo();
    QCOMPARE(design.xml(), after);
    // The XML comment has to outlive serialising the tree after both undo and redo.
    QVERIFY(design.xml().contains("<!-- kept through every change -->"));
}

}  // namespace

class TestTemplateDesign : public QObject {
    Q_OBJECT

private slots:
    void snapsToEdgesBeforeTheGrid_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("useEdges");
        QTest::addColumn<double>("expected");
        // On a 1 mm grid, 14.6 rounds to 15.
        QTest::newRow("grid rounds") << 14.6 << false << 15.0;
        // 40.0 is 0.3 from B's left edge at 40.3, inside the 1.0 reach, so the edge wins over the
        // grid.
        QTest::newRow("edge within reach") << 40.0 << true << 40.3;
        // The nearest edge, 40.3, is 1.3 away and out of reach, so the grid rounds 41.6 to 42.
        QTest::newRow("edge out of reach") << 41.6 << true << 42.0;
        // On the grid alone, 40.0 is already whole and stays put.
        QTest::newRow("edges off") << 40.0 << false << 40.0;
    }

    void snapsToEdgesBeforeTheGrid() {
        QFETCH(double, value);
        QFETCH(bool, useEdges);
        QFETCH(double, expected);
        // 40.3 and 70.3 are B's left and right edges (40.3 + 30).
        QCOMPARE(reports::snapValue(value, {40.3, 70.3}, useEdges ? edges() : grid()), expected);
        QCOMPARE(reports::snapValue(14.63, {}, noSnap()), 14.63);
    }

    void moves_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<bool>("useEdges");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<QRectF>("expectedA");
        QTest::addColumn<QRectF>("expectedB");
        const QRectF b(40.3, 12.5, 30, 6);
        // A moves from (10, 5) to (14.6, 7.2), and the grid rounds that to (15, 7).
        QTest::newRow("onto the grid") << QStringList{"A"} << QPointF(4.6, 2.2) << false << true << QRectF(15, 7, 20, 5) << b;
        QTest::newRow("no snapping") << QStringList{"A"} << QPointF(4.6, 2.2) << false << false << QRectF(14.6, 7.2, 20, 5) << b;
        // A's right edge lands at 10 + 20 + 10 = 40, within reach of B's left at 40.3, so A shifts
        // 0.3 further to x 20.3.
        QTest::newRow("right edge to B's left") << QStringList{"A"} << QPointF(10, 0) << true << true << QRectF(20.3, 5, 20, 5) << b;
        // A's top reaches 5 + 13.8 = 18.8, which pulls to B's bottom at 12.5 + 6 = 18.5.
        QTest::newRow("top to B's bottom") << QStringList{"A"} << QPointF(0, 13.8) << true << true << QRectF(10, 18.5, 20, 5) << b;
        // The first name decides the snap: A goes to (11.2, 5.9), rounded to (11, 6), a shift of
        // (1, 1). B gets the same shift, so it keeps its offset and lands off the grid at (41.3,
        // 13.5).
        QTest::newRow("together, led by the first") << QStringList{"A", "B"} << QPointF(1.2, 0.9) << false << true
                                                    << QRectF(11, 6, 20, 5) << QRectF(41.3, 13.5, 30, 6);
        // A 5 mm step from y 5 lands on the whole number 10, so snapping changes nothing.
        QTest::newRow("5 mm down") << QStringList{"A"} << QPointF(0, 5) << true << true << QRectF(10, 10, 20, 5) << b;
    }

    void moves() {
        QFETCH(QStringList, names);
        QFETCH(QPointF, delta);
        QFETCH(bool, useEdges);
        QFETCH(bool, snap);
        QFETCH(QRectF, expectedA);
        QFETCH(QRectF, expectedB);
        Fixture f;
        const QByteArray before = f.design.xml();
        // When snap is false, noSnap() is used whatever useEdges says.
        f.design.moveObjects(names, delta, snap ? (useEdges ? edges() : grid()) : noSnap());
        QCOMPARE(f.design.objectRect("A"), expectedA);
        QCOMPARE(f.design.objectRect("B"), expectedB);
        checkUndoRedo(f.design, before);
        // Undoing to the template as opened must clear isModified. The redo then restores the move
        // so the reading can be checked against it.
        f.design.undoStack().undo();
        QVERIFY(!f.design.isModified());  // back to the template as opened
        f.design.undoStack().redo();
        // The reading follows the tree: what prints is what was moved.
        const auto& read = *f.design.reading();
        // The reading, not only objectRect, must carry the new rectangle.
        QCOMPARE(read.objects.at(read.findObject("A")).rectMm, expectedA);
    }

    void resizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Handle>("handle");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<bool>("useEdges");
        QTest::addColumn<QRectF>("expected");
        // The bottom-right corner (30, 10) moves to (32.4, 11.4) and rounds to (32, 11), giving 22
        // × 6.
        QTest::newRow("corner onto the grid") << "A" << Handle::BottomRight << QPointF(2.4, 1.4) << false << QRectF(10, 5, 22, 6);
        // The left edge moves 10 → 13 while the right edge stays at 30, so the width drops to 17.
        QTest::newRow("left edge in") << "A" << Handle::Left << QPointF(3, 0) << false << QRectF(13, 5, 17, 5);
        // A left edge pushed to 40 would pass the right edge at 30. It stops there instead,
        // leaving a zero width rather than a negative one.
        QTest::newRow("left edge stops at the right") << "A" << Handle::Left << QPointF(30, 0) << false << QRectF(30, 5, 0, 5);
        // The right edge moves 30 → 40.1, then snaps to B's left at 40.3, giving width 30.3.
        QTest::newRow("right edge to B") << "A" << Handle::Right << QPointF(10.1, 0) << true << QRectF(10, 5, 30.3, 5);
        // B's top moves 12.5 → 10 while its bottom stays at 18.5, so the height grows to 8.5.
        QTest::newRow("top up") << "B" << Handle::Top << QPointF(0, -2.5) << false << QRectF(40.3, 10, 30, 8.5);
        // C sits in the data band; its right edge moves 50 → 60.
        QTest::newRow("column 10 mm wider") << "C" << Handle::Right << QPointF(10, 0) << true << QRectF(0, 1, 60, 6);
    }

    void resizes() {
        QFETCH(QString, name);
        QFETCH(Handle, handle);
        QFETCH(QPointF, delta);
        QFETCH(bool, useEdges);
        QFETCH(QRectF, expected);
        Fixture f;
        const QByteArray before = f.design.xml();
        f.design.resizeObject(name, handle, delta, useEdges ? edges() : grid());
        QCOMPARE(f.design.objectRect(name), expected);
        checkUndoRedo(f.design, before);
    }

    void bandHeights_data() {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("useEdges");
        QTest::addColumn<double>("expected");
        // 41.6 rounds to 42 on the grid.
        QTest::newRow("onto the grid") << 0 << 41.6 << false << 42.0;
        // 18.9 is within reach of B's bottom at 18.5, the lowest edge in the title band.
        QTest::newRow("to the lowest object") << 0 << 18.9 << true << 18.5;
        // A negative height is clamped to zero.
        QTest::newRow("never below nothing") << 1 << -4.0 << false << 0.0;
    }

    void bandHeights() {
        QFETCH(int, band);
        QFETCH(double, height);
        QFETCH(bool, useEdges);
        QFETCH(double, expected);
        Fixture f;
        const QByteArray before = f.design.xml();
        f.design.setBandHeight(band, height, useEdges ? edges() : grid());
        QCOMPARE(f.design.bandHeight(band), expected);
        // The band height in the reading must follow the tree, as object rectangles do.
        QCOMPARE(f.design.reading()->bands.at(band).heightMm, expected);
        checkUndoRedo(f.design, before);
    }

    void alignsWithTheFirst_data() {
        QTest::addColumn<AlignEdge>("edge");
        QTest::addColumn<QRectF>("expectedB");
        // Every row aligns B to A, the first name. A's rect (10, 5, 20, 5) gives left 10, centre x
        // 20, right 30, top 5, middle y 7.5 and bottom 10.
        QTest::newRow("left") << AlignEdge::Left << QRectF(10, 12.5, 30, 6);
        // B is 30 wide, so centring it on x 20 puts its left at 5; right-aligning it to 30 puts it
        // at 0.
        QTest::newRow("centre") << AlignEdge::HCentre << QRectF(5, 12.5, 30, 6);
        QTest::newRow("right") << AlignEdge::Right << QRectF(0, 12.5, 30, 6);
        QTest::newRow("top") << AlignEdge::Top << QRectF(40.3, 5, 30, 6);
        // B is 6 high: centring on 7.5 gives top 4.5, and bottom-aligning to 10 gives top 4.
        QTest::newRow("middle") << AlignEdge::VCentre << QRectF(40.3, 4.5, 30, 6);
        QTest::newRow("bottom") << AlignEdge::Bottom << QRectF(40.3, 4, 30, 6);
    }

    void alignsWithTheFirst() {
        QFETCH(AlignEdge, edge);
        QFETCH(QRectF, expectedB);
        Fixture f;
        const QByteArray before = f.design.xml();
        f.design.align({"A", "B"}, edge);
        // The first object is the reference and never moves.
        QCOMPARE(f.design.objectRect("A"), QRectF(10, 5, 20, 5));
        QCOMPARE(f.design.objectRect("B"), expectedB);
        checkUndoRedo(f.design, before);
    }

    void sameSize_data() {
        QTest::addColumn<SameSize>("which");
        QTest::addColumn<QRectF>("expectedB");
        // B takes A's width (20), height (5) or both, and keeps its own position.
        QTest::newRow("width") << SameSize::Width << QRectF(40.3, 12.5, 20, 6);
        QTest::newRow("height") << SameSize::Height << QRectF(40.3, 12.5, 30, 5);
        QTest::newRow("both") << SameSize::Both << QRectF(40.3, 12.5, 20, 5);
    }

    void sameSize() {
        QFETCH(SameSize, which);
        QFETCH(QRectF, expectedB);
        Fixture f;
        const QByteArray before = f.design.xml();
        f.design.sameSize({"A", "B"}, which);
        QCOMPARE(f.design.objectRect("B"), expectedB);
        checkUndoRedo(f.design, before);
    }

    // A field dropped into a band is a memo bound to it, where it was dropped.
    void dropsAField() {
        Fixture f;
        const QByteArray before = f.design.xml();
        // The drop at (60.3, 0.8) in band 1 snaps to (60, 1). The new memo is named from the field
        // with a number added.
        const QString name = f.design.addField("OrderHeadTable", "Name", 1, QPointF(60.3, 0.8), grid());
        QCOMPARE(name, QStringLiteral("Name1"));
        QCOMPARE(f.design.bandOfObject(name), 1);
        QCOMPARE(f.design.objectRect(name).topLeft(), QPointF(60, 1));
        const auto& read = *f.design.reading();
        const reportengine::ReportObject& memo = read.objects.at(read.findObject(name));
        QCOMPARE(memo.kind, reportengine::ObjectKind::Memo);
        // The memo's source is a bracketed dataset.field reference, written the same way as C's
        // text.
        QCOMPARE(memo.source, QStringLiteral("[OrderHeadTable.Name]"));
        QCOMPARE(memo.text.segments().first().kind, reportengine::TextSegment::Kind::Field);
        checkUndoRedo(f.design, before);
        // The field list offers the table's fields from the catalogue.
        const auto fields = reports::datasetFields(read);
        QCOMPARE(fields.first().first, QStringLiteral("OrderHeadTable"));
        QVERIFY(fields.first().second.contains("PostCode"));
    }

    void paletteObjectsRead_data() {
        QTest::addColumn<NewObject>("kind");
        QTest::addColumn<reportengine::ObjectKind>("expected");
        QTest::newRow("memo") << NewObject::Memo << reportengine::ObjectKind::Memo;
        QTest::newRow("rich text") << NewObject::RichText << reportengine::ObjectKind::RichText;
        QTest::newRow("line") << NewObject::Line << reportengine::ObjectKind::Line;
        QTest::newRow("picture") << NewObject::Picture << reportengine::ObjectKind::Picture;
        QTest::newRow("check box") << NewObject::CheckBox << reportengine::ObjectKind::CheckBox;
        QTest::newRow("bar code") << NewObject::BarCode << reportengine::ObjectKind::BarCode;
    }

    void paletteObjectsRead() {
        QFETCH(NewObject, kind);
        QFETCH(reportengine::ObjectKind, expected);
        Fixture f;
        const QByteArray before = f.design.xml();
        // Every kind is dropped at (100.4, 20.6) in the title band and should snap to (100, 21).
        const QString name = f.design.addObject(kind, 0, QPointF(100.4, 20.6), grid());
        QVERIFY(!name.isEmpty());
        // Each newly made kind must leave the whole tree readable.
        QVERIFY2(f.design.reading(), qPrintable(f.design.readingError()));
        const auto& read = *f.design.reading();
        QCOMPARE(read.objects.at(read.findObject(name)).kind, expected);
        QCOMPARE(f.design.objectRect(name).topLeft(), QPointF(100, 21));
        checkUndoRedo(f.design, before);
    }

    void cutCopyPasteDelete() {
        Fixture f;
        const QByteArray original = f.design.xml();
        // A copy beside its original gets a new name and shows a little below and right.
        const QByteArray clip = TemplateDesign::copyObjects(f.design, {"A", "B"});
        // A and B still exist, so the copies get numbered names. The paste offsets them by 2 mm
        // each way: A's (10, 5) becomes (12, 7).
        QCOMPARE(f.design.pasteObjects(clip, 0), (QStringList{"A1", "B1"}));
        QCOMPARE(f.design.objectRect("A1"), QRectF(12, 7, 20, 5));
        // Pasted objects are appended after the band's existing ones, in clip order.
        QCOMPARE(f.design.objectsOfBand(0), (QStringList{"A", "B", "A1", "B1"}));
        checkUndoRedo(f.design, original);
        // checkUndoRedo left the paste redone; this undo returns to the original before the cut.
        f.design.undoStack().undo();

        // Cut and pasted into another band: the same objects, names and places.
        f.design.removeObjects({"A"}, QStringLiteral("Cut"));
        // bandOfObject gives -1 for a name found in no band.
        QCOMPARE(f.design.bandOfObject("A"), -1);
        const QByteArray cut = f.design.xml();
        // With A gone its name is free again and its place is not offset, while B still exists and
        // so yields B1.
        QCOMPARE(f.design.pasteObjects(clip, 1), (QStringList{"A", "B1"}));
        QCOMPARE(f.design.bandOfObject("A"), 1);
        QCOMPARE(f.design.objectRect("A"), QRectF(10, 5, 20, 5));
        checkUndoRedo(f.design, cut);

        // What is not objects of a template pastes nothing.
        QVERIFY(f.design.pasteObjects("<report/>", 0).isEmpty());
        QVERIFY(f.design.pasteObjects("not xml", 0).isEmpty());
        f.design.undoStack().undo();
        f.design.undoStack().undo();
        QCOMPARE(f.design.xml(), original);
    }

    // Typing into one property is one step; a property of another object is the next.
    void typingIsOneStep() {
        Fixture f;
        const QByteArray before = f.design.xml();
        // Consecutive edits of the same property on the same object merge into one undo step,
        // giving a count of 1.
        f.design.setObjectProperty("A", "text", "H");
        f.design.setObjectProperty("A", "text", "He");
        f.design.setObjectProperty("A", "text", "Hello");
        QCOMPARE(f.design.undoStack().count(), 1);
        f.design.setObjectProperty("B", "font.size", "14");
        QCOMPARE(f.design.undoStack().count(), 2);
        f.design.undoStack().undo();
        // Object 0 is A, the first object in the template. Undoing B's font change leaves A's
        // merged text at its last value.
        QCOMPARE(f.design.reading()->objects.at(0).source, QStringLiteral("Hello"));
        f.design.undoStack().undo();
        // One undo removes the whole typing run, back past "H".
        QCOMPARE(f.design.xml(), before);
        // Nothing changed, no step.
        f.design.moveObjects({"A"}, QPointF(0.2, 0.3), grid());
        QCOMPARE(f.design.undoStack().index(), 0);
    }

    // Saving replaces the file whole, keeps the one replaced as .bak, and reads back equal;
    // a tree that does not read is not written at all.
    void savesSafely() {
        // The temporary directory and everything in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath("Design.fr3");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(Template);
        }
        // The fixture's own path differs from `path`; saving uses only the path it is given.
        Fixture f;
        f.design.moveObjects({"A"}, QPointF(0, 5), grid());
        f.design.resizeObject("C", Handle::Right, QPointF(10, 0), grid());
        f.design.setBandHeight(1, 10, grid());
        QString error;
        QVERIFY2(reports::saveTemplateKeepingBackup(f.design.xml(), path, &error), qPrintable(error));
        QFile backup(path + ".bak");
        QVERIFY(backup.open(QIODevice::ReadOnly));
        // The backup holds exactly the bytes that were on disk before the save.
        QCOMPARE(backup.readAll(), Template);

        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // The file holds exactly the design's XML, with nothing added or reformatted.
        QCOMPARE(bytes, f.design.xml());
        TemplateDesign again;
        again.setDocument(reportengine::readTemplateTree(bytes).document, path);
        // Reading the saved bytes and serialising them again gives the same XML, so a round trip
        // is stable.
        QCOMPARE(again.xml(), f.design.xml());
        // A moved 5 mm down, C widened by 10 mm and the data band set to 10 all survive the
        // reload.
        QCOMPARE(again.objectRect("A"), QRectF(10, 10, 20, 5));
        QCOMPARE(again.objectRect("C"), QRectF(0, 1, 60, 6));
        QCOMPARE(again.bandHeight(1), 10.0);

        // "middle" is not a value the reader accepts for halign, so the tree stops reading.
        f.design.setObjectProperty("A", "halign", "middle");
        QVERIFY(!f.design.reading());
        QVERIFY(f.design.lastGoodReading());  // the page keeps showing what was there
        // Saving refuses an unreadable tree, and its error names the offending property.
        QVERIFY(!reports::saveTemplateKeepingBackup(f.design.xml(), path, &error));
        QVERIFY2(error.contains("halign"), qPrintable(error));
        QFile unchanged(path);
        QVERIFY(unchanged.open(QIODevice::ReadOnly));
        // The refused save leaves the file as the previous save wrote it.
        QCOMPARE(unchanged.readAll(), bytes);
    }
};

QTEST_MAIN(TestTemplateDesign)

#include "tst_templatedesign.moc"
