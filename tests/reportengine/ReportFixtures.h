#pragma once
// Small builders for report tests: templates written inline, data held in memory, and
// look-ups of what landed on the prepared pages.

#include "reportengine/MemoryReportData.h"
#include "reportengine/PreparedReport.h"
#include "reportengine/ReportUnits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace reportfixtures {

using namespace reportengine;

// A whole template around the given datasets and bands.
inline QByteArray reportXml(const QString& datasets, const QString& bands,
                            const QString& page = QStringLiteral("<page paper=\"A4\" margins=\"10\"/>")) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" title=\"Test\">\n%1\n"
                          "<datasets>\n%2\n</datasets>\n<bands>\n%3\n</bands>\n</report>\n")
        .arg(page, datasets, bands)
        .toUtf8();
}

inline QString memo(const QString& name, double x, double y, double w, double h, const QString& text,
                    const QString& attributes = QString(), const QString& children = QString()) {
    return QStringLiteral("<memo name=\"%1\" x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\" %6>%7<text>%8</text></memo>\n")
        .arg(name).arg(x).arg(y).arg(w).arg(h).arg(attributes, children, text.toHtmlEscaped());
}

inline QString band(const QString& kind, double height, const QString& objects, const QString& attributes = QString()) {
    return QStringLiteral("<band kind=\"%1\" height=\"%2\" %3>\n%4</band>\n").arg(kind).arg(height).arg(attributes, objects);
}

// A page footer 10 mm high with "Page n of m".
inline QString pageFooter() {
    return band(QStringLiteral("pageFooter"), 10,
                memo(QStringLiteral("PageNo"), 0, 2, 190, 6, QStringLiteral("Page [#page] of [#pages]"),
                     QStringLiteral("halign=\"center\"")));
}

inline qreal mm(qreal dots) { return dotsToMm(dots); }

// Every prepared object of that name, page by page.
inline QList<QPair<int, const PreparedObject*>> objectsNamed(const PreparedReport& report, const QString& name) {
    QList<QPair<int, const PreparedObject*>> found;
    for (int p = 0; p < report.pages.size(); ++p) {
        for (const PreparedObject* object : report.pages.at(p).objectsNamed(name))
            found << qMakePair(p, object);
    }
    return found;
}

inline QStringList textsOf(const PreparedReport& report, const QString& name) {
    QStringList texts;
    for (const auto& found : objectsNamed(report, name))
        texts << found.second->text;
    return texts;
}

// Orders table: OrderNo, Name, Location, Amount; `count` rows, locations in runs of `perLocation`.
inline QList<QVariantList> orderRows(int count, int perLocation = 1000000) {
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i) {
        rows << QVariantList{QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Customer %1").arg(i),
                             QStringLiteral("Place %1").arg((i - 1) / perLocation + 1), 1.5};
    }
    return rows;
}

inline QStringList orderColumns() {
    return {QStringLiteral("OrderNo"), QStringLiteral("Name"), QStringLiteral("Location"), QStringLiteral("Amount")};
}

}  // namespace reportfixtures
