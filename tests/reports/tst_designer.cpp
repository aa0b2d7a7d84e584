// The report designer of custom reports and the template tree it edits: every default
// template survives a read and a write unchanged; the designer lists the reports folder,
// edits properties and texts, saves only templates that read, makes new templates, adds and
// removes parts, and previews a draft over the live data without saving it.

#include "ReportsFixture.h"

#include "reportengine/ReportTemplateReader.h"
#include "reportengine/ReportTemplateWriter.h"
#include "reportengine/ReportUnits.h"
#include "reports/DocumentKinds.h"
#include "reports/ReportPageView.h"
#include "reports/frmReportDesigner.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>

using namespace reportstest;
using reportengine::TemplateNode;

namespace {

// The fixed clock that init() hands to the fixture, so every text built from the current date,
// such as [#date] in makesAddsAndRemoves, comes out the same on each run.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));
// The one order the preview and drag tests make current with goTo before the host prepares a
// document from it.
const QString Order = QStringLiteral("260301/090000");

// Reads the whole file, or returns an empty array when it cannot be opened, so a byte comparison
// against a missing file fails in QCOMPARE instead of stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a template amounts to, for comparing two readings of it.
QStringList summary(const reportengine::ReportTemplate& t)
{
    // Title and paper size as "WxH" come first, then one '|'-joined entry per dataset, band and
    // object, so QCOMPARE points at the entry that differs; of an object's rectangle only x and
    // height are included, so a change to its y or width alone does not show here.
    QStringList out{t.title, QStringLiteral("%1x%2").arg(t.paperMm.width()).arg(t.paperMm.height())};
    for (const reportengine::ReportTemplateDataset& d : t.datasets)
        out << d.def.name + u'|' + d.def.table + u'|' + d.def.sql + u'|' + d.def.filter;
    for (const reportengine::ReportBand& b : t.bands)
        out << reportengine::bandKindName(b.kind) + u'|' + QString::number(b.heightMm) + u'|' + QString::number(b.objects.size());
    for (const reportengine::ReportObject& o : t.objects)
        out << o.name + u'|' + o.source + u'|' + o.font.family() + u'|' + QString::number(o.font.pointSizeF()) + u'|'
                   + QString::number(o.visible) + u'|' + QString::number(o.rectMm.x()) + u'|' + QString::number(o.rectMm.height());
    return out;
}

// The first prepared object of that name, or an empty QRectF when none was placed, whose top and
// width are 0, so a missing object shows as a wrong distance in mmBetween rather than a crash.
QRectF rectOf(const PreparedReport& report, const QString& name)
{
    const QList<const reportengine::PreparedObject*> found = placed(report, name);
    return found.isEmpty() ? QRectF() : found.first()->rect;
}

// Millimetres between two lengths in dots, to a hundredth.
double mmBetween(qreal from, qreal to)
{
    // The difference in dots goes through dotsToMm and is rounded to hundredths, e.g. 5.004 mm
    // becomes 500.4, qRound gives 500, and the result is 5.00, so exact comparisons with 5.0 or
    // 10.0 survive the dot rounding.
    return qRound(reportengine::dotsToMm(to - from) * 100) / 100.0;
}

// A drag on the page with the mouse, from one point of the paper to another (in mm).
void drag(reports::ReportPageView& view, QPointF from, QPointF to)
{
    // Scrolls with a 60-pixel margin until both ends are in the viewport, because mapFromScene
    // gives viewport coordinates and the press and release must land on the widget.
    view.ensureVisible(QRectF(from, to).normalized(), 60, 60);
    const QPoint a = view.mapFromScene(from);
    const QPoint b = view.mapFromScene(to);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, a);
    // Two moves, halfway and at the end, send move events between the press and the release, so
    // the view sees a drag and not only a press and a release at two points.
    QTest::mouseMove(view.viewport(), (a + b) / 2);
    QTest::mouseMove(view.viewport(), b);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, b);
}

// The same scrolling as drag, then one left click; used to select an object before its edge is
// dragged.
void click(reports::ReportPageView& view, QPointF at)
{
    view.ensureVisible(QRectF(at, QSizeF(1, 1)), 60, 60);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(at));
}

}  // namespace

class TestDesigner : public QObject {
    Q_OBJECT

    Fixture f;

private slots:
    // UK English for the whole run, so dates print day first and money with £, as the expected
    // texts assume.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Each test starts from a fresh fixture at kNow, with the default templates copied into the
    // Reports folder the tests read and write, and the host form the designer is built on.
    void init()
    {
        f.setUp(kNow);
        f.copyTemplates();
        f.makeHost();
    }
    // Every scripted answer a test queued must have been used; one left over means a dialog the
    // test expected never came.
    void cleanup()
    {
        QCOMPARE(f.script->remaining(), 0);
        f.tearDown();
    }

    // One data row per .fr3 file in the default templates folder, tagged with the file name, so
    // each template passes or fails on its own.
    void treeKeepsEveryTemplate_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString& file : QDir(QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR)).entryList({QStringLiteral("*.fr3")}))
            QTest::newRow(qPrintable(file)) << file;
    }

    // Reads each default template as a tree and writes it back, then checks that the report reader
    // sees the same template in the written bytes as in the original.
    void treeKeepsEveryTemplate()
    {
        QFETCH(QString, file);
        const QString path = QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR "/") + file;
        const QByteArray original = fileBytes(path);
        // The tree reading keeps the file's raw structure; only if it succeeds is there a document
        // to write.
        const reportengine::TemplateTreeResult tree = reportengine::readTemplateTree(original);
        QVERIFY2(tree.ok(), qPrintable(tree.error));
        const QByteArray written = reportengine::writeTemplateTree(tree.document);
        // Both readings get the same path, so any difference in the summaries can only come from
        // the written bytes.
        const auto before = reportengine::readReportTemplate(original, path);
        const auto after = reportengine::readReportTemplate(written, path);
        QVERIFY2(after.ok(), qPrintable(after.error));
        QCOMPARE(summary(*after.report), summary(*before.report));
        // Written once more, nothing moves; the notes of the file stay.
        QCOMPARE(reportengine::writeTemplateTree(reportengine::readTemplateTree(written).document), written);
        // Holds only if every default template has an XML comment, which the tree must carry
        // through the write.
        QVERIFY(written.contains("<!--"));
    }

    // Checks the tree's attribute and child editing, the reader's refusal of broken input, and
    // text that must go through CDATA.
    void treeEditsAndFaults()
    {
        TemplateNode memo = TemplateNode::element(QStringLiteral("memo"));
        memo.setAttribute(QStringLiteral("name"), QStringLiteral("A"));
        memo.setAttribute(QStringLiteral("x"), QStringLiteral("1"));
        memo.children << TemplateNode::element(QStringLiteral("text"));
        // Setting an attribute that already exists replaces its value where it stands instead of
        // adding it again at the end.
        memo.setAttribute(QStringLiteral("name"), QStringLiteral("B"));  // keeps its place
        // ensureChild makes the font element because there is none yet, and the next lines show it
        // goes in before the existing text child.
        memo.ensureChild(QStringLiteral("font")).setAttribute(QStringLiteral("size"), QStringLiteral("9"));
        QCOMPARE(memo.attributes.first(), (QPair<QString, QString>{QStringLiteral("name"), QStringLiteral("B")}));
        QCOMPARE(memo.children.first().name, QStringLiteral("font"));  // before the text
        // Setting an attribute to an empty string removes it, not merely empties it.
        memo.setAttribute(QStringLiteral("x"), QString());
        QVERIFY(!memo.hasAttribute(QStringLiteral("x")));

        // An unclosed bands element and an empty input both give a failed result rather than a
        // partial tree.
        QVERIFY(!reportengine::readTemplateTree("<report><bands></report>").ok());
        QVERIFY(!reportengine::readTemplateTree("").ok());
        // Rich text stays readable, and reads back as it was.
        TemplateNode doc;
        doc.type = TemplateNode::Type::Document;
        TemplateNode text = TemplateNode::element(QStringLiteral("text"));
        // The text holds "]]>", which would end a CDATA section if written as it stands; the
        // read-back at the end shows the writer copes with it.
        text.text = QStringLiteral("<b>Due On :</b> [OrderHeadTable.DueDate] & ]]> end");
        doc.children << text;
        const QByteArray xml = reportengine::writeTemplateTree(doc);
        QVERIFY(xml.contains("<![CDATA[<b>Due On :</b>"));
        QCOMPARE(reportengine::readTemplateTree(xml).document.rootElement()->text, text.text);
    }

    // With no template opened the structure tree is empty and both Save and Preview stay disabled.
    void opensEmptyAndListsTheReportsFolder()
    {
        TReportDesignerForm designer(*f.host);
        QCOMPARE(designer.objectName(), txt("ReportDesigner"));
        // The designer lists the .fr3 files of the Reports folder: ten here, the blank order
        // template among them.
        QCOMPARE(designer.templateNames().size(), 10);
        QVERIFY(designer.templateNames().contains(txt("QVDB Blank.fr3")));
        QVERIFY(designer.currentTemplate().isEmpty());
        QCOMPARE(designer.findChild<QTreeWidget*>(txt("StructureTree"))->topLevelItemCount(), 0);
        QVERIFY(!designer.findChild<QPushButton*>(txt("SaveButton"))->isEnabled());
        QVERIFY(!designer.findChild<QPushButton*>(txt("PreviewButton"))->isEnabled());
    }

    // Edits a memo's font and text and a dataset's filter, saves, and checks both the file and the
    // next printed list.
    void editsAndSaves()
    {
        TReportDesignerForm designer(*f.host);
        QVERIFY(designer.openTemplate(txt("StockList.fr3")));
        // Objects are picked by kind and name ("memo CompanyName"), the dataset below by its bare
        // name, and a band by "Band" and its name.
        QVERIFY(designer.selectPart(txt("memo CompanyName")));
        QCOMPARE(designer.property(txt("name")), txt("CompanyName"));
        QCOMPARE(designer.property(txt("font.family")), txt("ZurichCalligraphic"));
        // Values are always set as strings; "font.size" and "font.bold" reach the memo's font, and
        // setProperty returns whether the value was taken.
        QVERIFY(designer.setProperty(txt("font.size"), txt("20")));
        QVERIFY(designer.setProperty(txt("font.bold"), txt("true")));
        designer.setPartText(txt("Ostrevan Memorials"));
        QVERIFY(designer.isModified());
        QVERIFY(designer.selectPart(txt("StockTable")));
        QVERIFY(designer.setProperty(txt("filter"), txt("(IsStone)")));
        // A successful save returns true and clears the modified flag.
        QVERIFY(designer.SaveButtonClick());
        QVERIFY(!designer.isModified());

        const auto saved = reportengine::loadReportTemplate(txt("Reports/StockList.fr3"));
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        const reportengine::ReportObject& name = saved.report->objects.at(saved.report->findObject(txt("CompanyName")));
        QCOMPARE(name.source, txt("Ostrevan Memorials"));
        QCOMPARE(name.font.pointSizeF(), 20.0);
        QVERIFY(name.font.bold());
        QCOMPARE(saved.report->datasets.first().def.filter, txt("(IsStone)"));
        // Text the edits did not touch is still in the file, so saving leaves the rest of the
        // template in place.
        QVERIFY(fileBytes(txt("Reports/StockList.fr3")).contains("Printed on"));  // the rest as it was

        // The saved template is what the next run prints.
        testdb::writeRow(QStringLiteral("Stock.DB"), {{"Description", txt("VASE")}});
        // The run reads StockList.fr3 from the Reports folder again, so it prints the saved
        // company name.
        const PreparedReport report = f.run(reports::StockAll);
        QCOMPARE(textOf(report, txt("CompanyName")), txt("Ostrevan Memorials"));
    }

    // Sets a property value the report reader rejects, then shows that saving refuses, says why,
    // and leaves the file as it was.
    void refusesToSaveWhatDoesNotRead()
    {
        const QByteArray before = fileBytes(txt("Reports/StockList.fr3"));
        TReportDesignerForm designer(*f.host);
        QVERIFY(designer.openTemplate(txt("StockList.fr3")));
        QVERIFY(designer.selectPart(txt("memo CompanyName")));
        // setProperty takes the value into the tree; only the save check, which reads the
        // template, turns it down.
        QVERIFY(designer.setProperty(txt("halign"), txt("middle")));
        QVERIFY(!designer.SaveButtonClick());
        QVERIFY(designer.isModified());
        QCOMPARE(fileBytes(txt("Reports/StockList.fr3")), before);
        // The last scripted question is the message SaveButtonClick showed when it refused.
        const ui::Question told = f.script->questions().last();
        QCOMPARE(told.title, txt("Report Designer"));
        QVERIFY2(told.content.startsWith(txt("The template was not saved.")) && told.content.contains(txt("halign")),
                 qPrintable(told.content));

        // Closing asks about the changes: Cancel keeps the designer, No lets it go.
        f.script->answerButton(QMessageBox::Cancel).answerButton(QMessageBox::No);
        // Shown first so isVisible tells whether reject() closed it; each reject() uses up one of
        // the two answers queued above, in order.
        designer.show();
        designer.reject();
        QVERIFY(designer.isVisible());
        designer.reject();
        QVERIFY(!designer.isVisible());
        // Closing with No writes nothing to the file.
        QCOMPARE(fileBytes(txt("Reports/StockList.fr3")), before);
    }

    // A draft is shown over the live data through the kind whose template it is, unsaved.
    void previewsTheDraft()
    {
        // The order gives the preview live data: a name and the fixture's address for the
        // quotation's address block.
        f.addOrder(Order, {{"Name", txt("Ann Archer")}});
        QVERIFY(f.goTo(Order));
        const QByteArray before = fileBytes(txt("Reports/QVDB Blank.fr3"));
        TReportDesignerForm designer(*f.host);
        QVERIFY(designer.openTemplate(txt("QVDB Blank.fr3")));
        QVERIFY(designer.selectPart(txt("memo CompanyName")));
        designer.setPartText(txt("Draft Company"));
        QStringList seen;
        // Catches the preview dialog by its object name and reads the prepared report while it is
        // open; returning Rejected closes it without printing.
        f.script->onModal(QStringLiteral("ReportPreview"), [&](QDialog&) {
            const PreparedReport& r = f.host->MainReport.preparedReport();
            seen << textOf(r, txt("CompanyName")) << textOf(r, txt("DocumentTypeTxt")) << textOf(r, txt("AddressTxt"));
            return int(QDialog::Rejected);
        });
        // Set to values the preview does not want, so the last checks can show the designer puts
        // the host's own values back.
        f.host->NoPreview = true;
        f.host->DocumentKind = reports::StockLow;
        designer.PreviewButtonClick();
        // The draft's memo text shows, and the blank order template is prepared as a Quotation
        // with the current order's address.
        QCOMPARE(seen, (QStringList{txt("Draft Company"), txt("Quotation"), txt("Ann Archer\n1 Acre Lane\nElland\nHX5 0AA")}));
        QCOMPARE(fileBytes(txt("Reports/QVDB Blank.fr3")), before);
        QVERIFY(designer.isModified());
        QVERIFY(f.host->NoPreview);  // the host's settings as they were
        QCOMPARE(f.host->DocumentKind, int(reports::StockLow));
        QVERIFY(f.printed.isEmpty());

        // The next run reads the file again.
        const PreparedReport quotation = f.run(reports::Quotation);
        QCOMPARE(textOf(quotation, txt("CompanyName")), txt("Ostrevan Company Ltd"));
        f.script->answerButton(QMessageBox::No);  // closing: do not save
        designer.reject();
    }

    // Refuses a bad file name, makes a new template with defaults, adds a memo, deletes the
    // starting one, saves, previews, and refuses a duplicate name.
    void makesAddsAndRemoves()
    {
        TReportDesignerForm designer(*f.host);
        // answerText feeds the name prompt; a name with a path in it is refused and no template is
        // opened.
        f.script->answerText(txt("../Elsewhere"));
        designer.NewButtonClick();
        QVERIFY(designer.currentTemplate().isEmpty());
        QVERIFY(f.script->questions().last().content.contains(txt("is not a file name")));

        // The name gets ".fr3" added, the file is written at once and appears in the list.
        f.script->answerText(txt("Stone Sales"));
        designer.NewButtonClick();
        QCOMPARE(designer.currentTemplate(), txt("Stone Sales.fr3"));
        QVERIFY(designer.templateNames().contains(txt("Stone Sales.fr3")));
        auto made = reportengine::loadReportTemplate(txt("Reports/Stone Sales.fr3"));
        QVERIFY2(made.ok(), qPrintable(made.error));
        // A new template is A4 (210 by 297 mm) with 10 mm margins and a first object in Arial 10.
        QCOMPARE(made.report->paperMm, QSizeF(210, 297));
        QCOMPARE(made.report->marginsMm, QMarginsF(10, 10, 10, 10));
        QCOMPARE(made.report->objects.first().font.family(), txt("Arial"));
        QCOMPARE(made.report->objects.first().font.pointSizeF(), 10.0);

        // The new memo goes into the selected report title band, is named Memo1 and becomes the
        // selected part, so property("name") reads its name.
        QVERIFY(designer.selectPart(txt("Band reportTitle")));
        designer.AddMemoButtonClick();
        QCOMPARE(designer.property(txt("name")), txt("Memo1"));
        designer.setPartText(txt("Sales of [#date]"));
        // One object is left after adding Memo1 and deleting Title, so the new template starts
        // with Title as its only object.
        QVERIFY(designer.selectPart(txt("memo Title")));
        // Yes answers the confirmation DeleteButtonClick asks before removing the part.
        f.script->answerButton(QMessageBox::Yes);
        designer.DeleteButtonClick();
        QVERIFY(designer.SaveButtonClick());
        made = reportengine::loadReportTemplate(txt("Reports/Stone Sales.fr3"));
        QVERIFY2(made.ok(), qPrintable(made.error));
        QCOMPARE(made.report->objects.size(), 1);
        QCOMPARE(made.report->objects.first().name, txt("Memo1"));

        // A template of no document kind previews as it stands.
        bool previewed = false;
        // [#date] prints the fixture's clock date in the UK form set in initTestCase.
        f.script->onModal(QStringLiteral("ReportPreview"), [&](QDialog&) {
            previewed = textOf(f.host->MainReport.preparedReport(), txt("Memo1")) == txt("Sales of 10/03/2026");
            return int(QDialog::Rejected);
        });
        designer.PreviewButtonClick();
        QVERIFY(previewed);

        f.script->answerText(txt("Stone Sales"));
        designer.NewButtonClick();  // there is one already
        QVERIFY(f.script->questions().last().content.startsWith(txt("There is already a report file")));
    }

    // The invoice's heading moved 5 mm down and a price column widened with the mouse, the
    // changes undone and redone, saved, and the next invoice prints them.
    void dragsOnThePageAndPrintsTheChange()
    {
        f.addOrder(Order, {{"Name", txt("Ann Archer")}});
        // One order line, so the invoice places the line description and price objects the drags
        // change.
        testdb::writeRow(QStringLiteral("OrderLines.db"), {{"OrderNo", Order}, {"Index", 1}, {"Description", txt("Headstone")},
                                                           {"PriceExcVAT", 100.0}, {"VAT", 20.0}, {"PriceIncVAT", 120.0}});
        QVERIFY(f.goTo(Order));
        // Printed before the designer opens, as the baseline the saved positions are measured
        // against.
        const PreparedReport before = f.run(reports::Invoice);
        // The bytes as copied in; they are compared with the undone design and with the .bak
        // written when saving.
        const QByteArray shipped = fileBytes(txt("Reports/QVDB Blank.fr3"));

        TReportDesignerForm designer(*f.host);
        QVERIFY(designer.openTemplate(txt("QVDB Blank.fr3")));
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        reports::ReportPageView& view = designer.pageView();
        reports::TemplateDesign& design = designer.design();
        // The scale is fixed before any paper point is mapped to the screen, so the mouse
        // positions match the millimetres asked for.
        view.setZoom(1.0);

        // objectRect is in millimetres within the object's band; toPage turns a band point into a
        // page point for the mouse.
        const QRectF logo = design.objectRect(txt("CompanyName"));
        const QPointF grab = view.toPage(design.bandOfObject(txt("CompanyName")), logo.center());
        // Grabbing the centre moves the object; grabbing an edge, below, resizes it.
        drag(view, grab, grab + QPointF(0, 5));
        QCOMPARE(design.objectRect(txt("CompanyName")), logo.translated(0, 5));
        QCOMPARE(view.selection(), QStringList{txt("CompanyName")});
        QCOMPARE(designer.property(txt("y")), txt("5"));  // the property table follows

        // The description 10 mm narrower by its right handle, the price beside it 10 mm wider
        // by its left one.
        const int lines = design.bandOfObject(txt("LineDescription"));
        const QRectF description = design.objectRect(txt("LineDescription"));
        const QRectF price = design.objectRect(txt("LineExcVat"));
        // A click selects the object first, and the drag then starts on its right edge, which
        // narrows it by 10 mm.
        click(view, view.toPage(lines, description.center()));
        const QPointF right = view.toPage(lines, QPointF(description.right(), description.center().y()));
        drag(view, right, right - QPointF(10, 0));
        click(view, view.toPage(lines, price.center()));
        const QPointF left = view.toPage(lines, QPointF(price.left(), price.center().y()));
        // The price's left edge dragged 10 mm left makes it 10 mm wider and keeps its right edge
        // where it was.
        drag(view, left, left - QPointF(10, 0));
        QCOMPARE(design.objectRect(txt("LineDescription")), description.adjusted(0, 0, -10, 0));
        QCOMPARE(design.objectRect(txt("LineExcVat")), price.adjusted(-10, 0, 0, 0));

        // Undo and redo through the window's commands.
        const QByteArray changed = design.xml();
        QAction* undo = designer.findChild<QAction*>(txt("UndoAction"));
        QAction* redo = designer.findChild<QAction*>(txt("RedoAction"));
        // One undo per mouse change: the move and the two resizes; after three nothing is left to
        // undo.
        for (int i = 0; i < 3; ++i)
            undo->trigger();
        QVERIFY(!undo->isEnabled());
        // Fully undone, the design equals the shipped file as read and written by the tree, not
        // the raw shipped bytes.
        QCOMPARE(design.xml(), reportengine::writeTemplateTree(reportengine::readTemplateTree(shipped).document));
        // Undoing back to the opened state also clears the modified flag; redoing sets it again.
        QVERIFY(!designer.isModified());
        for (int i = 0; i < 3; ++i)
            redo->trigger();
        QCOMPARE(design.xml(), changed);
        QVERIFY(designer.isModified());

        QVERIFY(designer.SaveButtonClick());
        // Saving keeps the file it replaced as .bak.
        QCOMPARE(fileBytes(txt("Reports/QVDB Blank.fr3.bak")), shipped);
        const PreparedReport after = f.run(reports::Invoice);
        // Prepared rectangles are in dots; mmBetween turns the differences into millimetres:
        // heading 5 lower, price 10 wider, description 10 narrower.
        QCOMPARE(mmBetween(rectOf(before, txt("CompanyName")).top(), rectOf(after, txt("CompanyName")).top()), 5.0);
        QCOMPARE(mmBetween(rectOf(before, txt("LineExcVat")).width(), rectOf(after, txt("LineExcVat")).width()), 10.0);
        QCOMPARE(mmBetween(rectOf(before, txt("LineDescription")).width(), rectOf(after, txt("LineDescription")).width()), -10.0);

        // Restore Default puts the shipped template back and keeps the saved one as .bak;
        // "No" leaves everything as it is.
        f.script->answerButton(QMessageBox::No).answerButton(QMessageBox::Yes);
        // Answered No, restore returns false and the .bak is not touched.
        QVERIFY(!designer.RestoreButtonClick());
        QCOMPARE(fileBytes(txt("Reports/QVDB Blank.fr3.bak")), shipped);
        QVERIFY(designer.RestoreButtonClick());
        // Answered Yes, the default comes back from the templates folder, the saved version
        // becomes the .bak, and the designer reloads, so the heading is back in place and nothing
        // is modified.
        QCOMPARE(fileBytes(txt("Reports/QVDB Blank.fr3")), fileBytes(txt(OSTREVAN_REPORT_TEMPLATES_DIR "/QVDB Blank.fr3")));
        QCOMPARE(fileBytes(txt("Reports/QVDB Blank.fr3.bak")), changed);
        QCOMPARE(design.objectRect(txt("CompanyName")), logo);
        QVERIFY(!designer.isModified());
    }

    // A template file the reader rejects is shown with the reason and never saved over.
    void rejectedTemplateIsNeverOverwritten()
    {
        QByteArray broken = fileBytes(txt("Reports/StockList.fr3"));
        // The rejected halign value goes on the CompanyName memo, so only that attribute stops the
        // file from reading.
        broken.replace("<memo name=\"CompanyName\"", "<memo halign=\"middle\" name=\"CompanyName\"");
        {
            QFile file(txt("Reports/Broken.fr3"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(broken);
        }
        TReportDesignerForm designer(*f.host);
        QVERIFY(designer.openTemplate(txt("Broken.fr3")));
        // The file opens for viewing but read-only, and the message names the property at fault.
        QVERIFY(designer.isReadOnly());
        const ui::Question told = f.script->questions().last();
        QVERIFY2(told.content.contains(txt("can not be used")) && told.content.contains(txt("halign")), qPrintable(told.content));
        QVERIFY(designer.selectPart(txt("memo CompanyName")));
        QVERIFY(designer.setProperty(txt("halign"), txt("center")));  // mended, yet not over this file
        QVERIFY(!designer.findChild<QPushButton*>(txt("SaveButton"))->isEnabled());
        QVERIFY(!designer.SaveButtonClick());
        QCOMPARE(fileBytes(txt("Reports/Broken.fr3")), broken);
        // No backup is written either, since nothing was saved.
        QVERIFY(!QFile::exists(txt("Reports/Broken.fr3.bak")));
        // Nothing was shipped under that name to put back.
        QVERIFY(!designer.RestoreButtonClick());
        QVERIFY(f.script->questions().last().content.contains(txt("No template named Broken.fr3")));
        f.script->answerButton(QMessageBox::No);  // closing: do not save
        designer.reject();
    }
};

QV_TEST_MAIN_BOTH(TestDesigner)

#include "tst_designer.moc"
