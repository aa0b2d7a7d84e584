// Texts with expressions: what parses, what is refused, and how values are formatted.
#include "reportengine/ReportExpression.h"

#include <QDate>
#include <QTest>

#include <memory>

using namespace reportengine;

namespace {

int lookup(const QString& name) {
    if (name.compare(QLatin1String("OrderHeadTable"), Qt::CaseInsensitive) == 0)
        return 0;
    if (name.compare(QLatin1String("OrderLineTable"), Qt::CaseInsensitive) == 0)
        return 1;
    return -1;
}

}  // namespace

class ExpressionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

    void parsesSegments_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("shape");  // one letter per segment: L literal, F field, S sum, P page, C count, D date, R row

        QTest::newRow("plain text") << "Work Sheet" << "L";
        QTest::newRow("field") << "[OrderHeadTable.Name]" << "F";
        QTest::newRow("field in text, other case") << "Job No. [orderheadtable.JobNo] ok" << "LFL";
        QTest::newRow("page of pages") << "Page [#page] of [#PAGES]" << "LPLC";
        QTest::newRow("sum with format") << "[SUM(OrderLineTable.PriceIncVAT)|#,##0.00]" << "S";
        QTest::newRow("sum lower case, spaces") << "[ sum( OrderLineTable . VAT ) ]" << "S";
        QTest::newRow("date and row") << "[#date] [#row]" << "DLR";
        QTest::newRow("escaped bracket stays text") << "[[not an expression]" << "L";
        QTest::newRow("closing bracket alone") << "a ] b" << "L";
    }
    void parsesSegments() {
        QFETCH(QString, source);
        QFETCH(QString, shape);
        ReportText text;
        QString error;
        QVERIFY2(ReportText::parse(source, lookup, &text, &error), qPrintable(error));
        QString got;
        for (const TextSegment& segment : text.segments()) {
            switch (segment.kind) {
            case TextSegment::Kind::Literal: got += u'L'; break;
            case TextSegment::Kind::Field: got += u'F'; break;
            case TextSegment::Kind::Sum: got += u'S'; break;
            case TextSegment::Kind::PageNumber: got += u'P'; break;
            case TextSegment::Kind::PageCount: got += u'C'; break;
            case TextSegment::Kind::Date: got += u'D'; break;
            case TextSegment::Kind::Time: got += u'T'; break;
            case TextSegment::Kind::Row: got += u'R'; break;
            }
        }
        QCOMPARE(got, shape);
    }

    void fieldAndDatasetNamesAreRead() {
        ReportText text;
        QString error;
        QVERIFY(ReportText::parse("[orderlinetable.PriceIncVAT|0.00]", lookup, &text, &error));
        QCOMPARE(text.segments().size(), 1);
        QCOMPARE(text.segments().first().dataset, 1);
        QCOMPARE(text.segments().first().field, QStringLiteral("PriceIncVAT"));
        QCOMPARE(text.segments().first().format.kind, ValueFormat::Kind::Number);
        QVERIFY(!text.isConstant());
        QVERIFY(ReportText::parse("[[x] y", lookup, &text, &error));
        QVERIFY(text.isConstant());
        QCOMPARE(text.constantText(), QStringLiteral("[x] y"));
    }

    void refusesFaultyTexts_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed") << "Total [OrderHeadTable.Total" << "without \"]\"";
        QTest::newRow("unknown dataset") << "[Nowhere.Name]" << "unknown dataset \"Nowhere\" in [Nowhere.Name]";
        QTest::newRow("no field") << "[Name]" << "unknown expression [Name]";
        QTest::newRow("unknown special") << "[#pagez]" << "unknown expression [#pagez]";
        QTest::newRow("script is not run") << "[IIF(1,2,3)]" << "unknown expression";
        QTest::newRow("bad format") << "[OrderHeadTable.Total|?]" << "unknown format";
        QTest::newRow("two decimal points") << "[OrderHeadTable.Total|0.0.0]" << "two decimal points";
    }
    void refusesFaultyTexts() {
        QFETCH(QString, source);
        QFETCH(QString, message);
        ReportText text;
        QString error;
        QVERIFY(!ReportText::parse(source, lookup, &text, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void formatsValues_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        QTest::newRow("text as is") << QVariant("O'Brien") << "" << "O'Brien";
        QTest::newRow("empty") << QVariant() << "0.00" << "";
        QTest::newRow("whole double") << QVariant(12.0) << "" << "12";
        QTest::newRow("double") << QVariant(12.5) << "" << "12.5";
        QTest::newRow("int") << QVariant(12345) << "" << "12345";
        QTest::newRow("bool") << QVariant(true) << "" << "True";
        QTest::newRow("date") << QVariant(QDate(2026, 4, 12)) << "" << "12/04/2026";
        QTest::newRow("two decimals") << QVariant(1234.5) << "0.00" << "1234.50";
        QTest::newRow("grouped") << QVariant(1234567.891) << "#,##0.00" << "1,234,567.89";
        QTest::newRow("no negative zero") << QVariant(-0.001) << "0.00" << "0.00";
        QTest::newRow("prefix") << QVariant(5.0) << QString::fromUtf8("£#,##0.00") << QString::fromUtf8("£5.00");
        QTest::newRow("optional decimals") << QVariant(3.5) << "0.##" << "3.5";
        QTest::newRow("optional decimals none") << QVariant(3.0) << "0.##" << "3";
        QTest::newRow("number from text") << QVariant("7.1") << "0.00" << "7.10";
        QTest::newRow("text not a number") << QVariant("n/a") << "0.00" << "n/a";
        QTest::newRow("currency") << QVariant(1234.5) << "currency" << QString::fromUtf8("£1,234.50");
        QTest::newRow("date pattern") << QVariant(QDate(2026, 4, 2)) << "dd/mm/yyyy" << "02/04/2026";
        QTest::newRow("month name") << QVariant(QDate(2026, 4, 2)) << "d mmm yy" << "2 Apr 26";
        QTest::newRow("minutes after hours") << QVariant(QDateTime(QDate(2026, 4, 2), QTime(9, 5))) << "hh:mm" << "09:05";
        QTest::newRow("minutes as n") << QVariant(QDateTime(QDate(2026, 4, 2), QTime(9, 5))) << "dd/mm/yyyy hh:nn" << "02/04/2026 09:05";
        QTest::newRow("short date") << QVariant(QDateTime(QDate(2026, 4, 2), QTime(9, 5))) << "date" << "02/04/2026";
        QTest::newRow("logical yes") << QVariant(true) << "Yes;No" << "Yes";
        QTest::newRow("logical no") << QVariant(false) << "Yes;No" << "No";
    }
    void formatsValues() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        ValueFormat parsed;
        QString error;
        QVERIFY2(ValueFormat::parse(format, &parsed, &error), qPrintable(error));
        QCOMPARE(formatValue(value, parsed), expected);
    }
};

std::unique_ptr<QObject> makeExpressionTest() { return std::make_unique<ExpressionTest>(); }

#include "tst_expression.moc"
