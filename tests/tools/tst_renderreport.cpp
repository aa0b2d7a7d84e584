// render-report writes the job list of a demo workshop as a spreadsheet or a DBF table when
// asked with --format, and refuses a format it does not know.

#include "tools/qvdata/DataFolder.h"
#include "tools/qvdata/DemoData.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <shapefil.h>

using tools::DataFolder;
using tools::DemoData;

class TestRenderReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;

    // Runs render-report on the demo folder's job list (every active order); the exit code.
    int render(const QStringList& extra, QString* err = nullptr)
    {
        QProcess run;
        run.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        run.start(QStringLiteral(RENDER_REPORT_EXE), QStringList{m_folder, QStringLiteral("7")} + extra);
        if (!run.waitForFinished(120000))
            return -1;
        if (err)
            *err = QString::fromLocal8Bit(run.readAllStandardError());
        return run.exitCode();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_folder = m_dir.filePath(QStringLiteral("Data"));
        DemoData::Settings demo;
        demo.orders = 40;
        demo.now = QDateTime(QDate(2025, 6, 16), QTime(10, 30));
        DataFolder::create(m_folder, demo);
    }

    void spreadsheetAndTable()
    {
        const QString xlsx = m_dir.filePath(QStringLiteral("jobs.xlsx"));
        QString err;
        QCOMPARE(render({xlsx, QStringLiteral("--mark"), QStringLiteral("0"), QStringLiteral("--format"), QStringLiteral("xlsx")}, &err), 0);
        QFile sheet(xlsx);
        QVERIFY2(sheet.open(QIODevice::ReadOnly), qPrintable(err));
        QVERIFY(sheet.read(2) == "PK");  // a zip package, as every .xlsx is

        const QString dbfPath = m_dir.filePath(QStringLiteral("jobs.dbf"));
        QCOMPARE(render({dbfPath, QStringLiteral("--mark"), QStringLiteral("0"), QStringLiteral("--format"), QStringLiteral("dbf")}, &err), 0);
        DBFHandle dbf = DBFOpen(QFile::encodeName(dbfPath).constData(), "rb");
        QVERIFY2(dbf, qPrintable(err));
        const int records = DBFGetRecordCount(dbf);
        const int due = DBFGetFieldIndex(dbf, "JOBDUEDATE");
        const char dueType = due >= 0 ? DBFGetNativeFieldType(dbf, due) : 0;
        DBFClose(dbf);
        QVERIFY(records > 0);
        QCOMPARE(dueType, 'D');
    }

    void unknownFormatIsRefused()
    {
        const QString out = m_dir.filePath(QStringLiteral("jobs.ods"));
        QString err;
        QCOMPARE(render({out, QStringLiteral("--format"), QStringLiteral("ods")}, &err), 2);
        QVERIFY(err.contains(QLatin1String("--format pdf|xlsx|dbf")));
        QVERIFY(!QFile::exists(out));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestRenderReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_renderreport.moc"
