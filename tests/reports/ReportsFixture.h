#pragma once
// What the document tests share: a fresh database with the data modules in a temporary
// working directory, a scripted prompt service, the default templates in ./Reports, and a
// report host whose printer keeps the prepared reports instead of printing them. Documents
// are checked on the prepared pages: which objects were placed, their texts, fonts and
// whether they print.
//
// When QV_REPORT_PDF_DIR names a folder, savePdf() writes the documents there, to be looked
// at as pages.

#include "DataFolder.h"
#include "TestDb.h"

#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/DataModules.h"
#include "data/Schema.h"
#include "data/dmOrder.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "reportengine/PreparedReport.h"
#include "reportengine/ReportExport.h"
#include "reports/frmReports.h"
#include "ui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace reportstest {

inline QString txt(const char* s)
{
    return QString::fromUtf8(s);
}

using reportengine::PreparedReport;

// The objects of that name placed on any page.
inline QList<const reportengine::PreparedObject*> placed(const PreparedReport& report, const QString& name)
{
    QList<const reportengine::PreparedObject*> found;
    for (const reportengine::PreparedPage& page : report.pages)
        found += page.objectsNamed(name);
    return found;
}

inline QStringList textsOf(const PreparedReport& report, const QString& name)
{
    QStringList texts;
    for (const reportengine::PreparedObject* object : placed(report, name))
        texts << object->text;
    return texts;
}

// The text of the one object of that name; a test failure message when there is not one.
inline QString textOf(const PreparedReport& report, const QString& name)
{
    const QStringList texts = textsOf(report, name);
    return texts.size() == 1 ? texts.first() : QStringLiteral("<%1 placed %2 times>").arg(name).arg(texts.size());
}

// Placed and printed on paper (not only in the preview).
inline bool prints(const PreparedReport& report, const QString& name)
{
    for (const reportengine::PreparedObject* object : placed(report, name))
        if (object->printable)
            return true;
    return false;
}

// The fonts of the text lines an object placed ("Times New Roman 12" or with " bold").
inline QStringList fontsOf(const PreparedReport& report, const QString& name)
{
    QStringList fonts;
    for (const reportengine::PreparedPage& page : report.pages)
        for (const reportengine::PreparedObject* object : page.objectsNamed(name))
            for (int i = object->firstItem; i < object->firstItem + object->itemCount; ++i) {
                const reportengine::PreparedItem& item = page.items.at(i);
                if (item.kind != reportengine::PreparedItem::Kind::Text)
                    continue;
                const QFont& f = report.fonts.at(item.font);
                const QString font = f.family() + u' ' + QString::number(f.pointSizeF()) + (f.bold() ? txt(" bold") : QString());
                if (!fonts.contains(font))
                    fonts << font;
            }
    return fonts;
}

// The plain text as the pages show it: "\r\n" and "\r" break lines as "\n" does.
inline QString asPrinted(QString text)
{
    text.replace(txt("\r\n"), txt("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

class Fixture {
public:
    std::unique_ptr<testdb::DataFolder> folder;
    std::unique_ptr<data::DataModules> modules;
    std::unique_ptr<ui::ScriptedPrompts> script;
    std::unique_ptr<ui::PromptOverride> use;
    std::unique_ptr<TReportsForm> host;
    QList<PreparedReport> printed;
    QList<int> printedKinds;  // the DocumentKind of each printed report

    void setUp(const QDateTime& now)
    {
        folder = std::make_unique<testdb::DataFolder>();
        qputenv(platform::Paths::ServerRootVariable, QByteArray());  // set but empty: no server root
        platform::Clock::setFixed(now);
        data::DataModule::messageSink() = [](const QString& text) { QFAIL(qPrintable(text)); };
        modules = std::make_unique<data::DataModules>();
        script = std::make_unique<ui::ScriptedPrompts>();
        use = std::make_unique<ui::PromptOverride>(*script);
        printed.clear();
        printedKinds.clear();
    }

    void tearDown()
    {
        host.reset();
        use.reset();
        script.reset();
        modules.reset();
        folder.reset();
        platform::Clock::reset();
    }

    std::shared_ptr<engine::Connection> connection() { return data::Alias::connection(); }
    engine::TableView& orders() { return *data::OrderDM->OrderHeadTable; }


    // An order header with the sentinel texts of a new order, then `values`.
    void addOrder(const QString& orderNo, const QVariantMap& values = {})
    {
        QVariantMap row{{"OrderNo", orderNo}, {"JobNo", txt("ABCDEFGH")}, {"Name", txt("Ann Archer")},
                        {"Address", txt("1 Acre Lane\nElland")}, {"PostCode", txt("HX5 0AA")},
                        {"Inscription", txt("IN LOVING MEMORY")}, {"Lettering", txt("Gold Leaf")},
                        {"Kerb", txt("NONE")}, {"Stone", txt("NONE")}, {"PhotoTile", txt("No Tile")}, {"FC", txt("NON")},
                        {"TubType", txt("NONE")}, {"PebChip", txt("NONE")}, {"IsActive", true}, {"Balance", 100.0},
                        {"DueDate", QDate(2026, 6, 1)}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        testdb::writeRow(QStringLiteral("OrderHead.DB"), row);
    }

    bool goTo(const QString& orderNo)
    {
        orders().setFilter(QString());
        orders().refresh();
        return orders().locate(QStringLiteral("OrderNo"), orderNo);
    }

    void copyTemplates(const QString& folder = QStringLiteral("Reports"))
    {
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(OSTREVAN_REPORT_TEMPLATES_DIR));
        for (const QString& file : source.entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
            QFile::remove(QDir(folder).filePath(file));
            QFile::copy(source.filePath(file), QDir(folder).filePath(file));
        }
    }

    // The host, printing into `printed`.
    TReportsForm& makeHost()
    {
        host.reset();  // the one host of the run is the last one made
        host = std::make_unique<TReportsForm>();
        host->NoPreview = true;
        host->setPrinter([this](const PreparedReport& report, QString*) {
            printed << report;
            printedKinds << host->DocumentKind;
            return true;
        });
        return *host;
    }

    // Runs a kind and answers the one document it printed (an empty report otherwise).
    PreparedReport run(int kind)
    {
        if (!host)
            makeHost();
        printed.clear();
        printedKinds.clear();
        host->DocumentKind = kind;
        host->DoReport()->click();
        return printed.size() == 1 ? printed.first() : PreparedReport();
    }

    QList<ui::Question> messages() const
    {
        QList<ui::Question> found;
        for (const ui::Question& q : script->questions())
            if (q.kind == ui::Question::Kind::Message)
                found << q;
        return found;
    }
};

// Writes a document to QV_REPORT_PDF_DIR/<name>.pdf when that folder is given.
inline void savePdf(const PreparedReport& report, const QString& name)
{
    const QString folder = qEnvironmentVariable("QV_REPORT_PDF_DIR");
    if (folder.isEmpty() || report.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile out(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    if (out.open(QIODevice::WriteOnly))
        reportengine::exportPdf(report, &out);
}

}  // namespace reportstest
