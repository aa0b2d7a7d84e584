// Documents of an order sent by e-mail: from the print selection's "E-mail" tick and from the
// preview's "E-mail...", through the e-mail dialog to a mail server of the test's own on
// 127.0.0.1, as the customer receives them; what the change log and the job board keep.

#include "MailServer.h"
#include "ReportsFixture.h"

#include "data/dmChangeLog.h"
#include "mail/MailSettings.h"
#include "orders/frmPrintWhat.h"
#include "reportengine/ReportPreview.h"
#include "reports/DocumentKinds.h"
#include "reports/DocumentMail.h"
#include "reports/frmSendMail.h"

#include <QBuffer>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

using namespace reportstest;

namespace {

// A fixed clock for the fixture, so the time written to the change log is known in advance; the
// lastEmailed check in printSelectionSendsTheTickedDocuments depends on it.
const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 30));
// The order that init creates and moves to before each test; the e-mail tests send its documents.
const QString OrderNo = QStringLiteral("00012");
// Stored as the order's own Email field in init, so it is the address the dialog should start with
// and the one named in the change log lines.
const QString Customer = QStringLiteral("ann.archer@example.com");

// PDFs written at different moments differ in their creation time and document id only.
QByteArray withoutStamps(QByteArray pdf)
{
    // The pattern drops each "/CreationDate (...)" and "/ID [...]" entry. The Latin-1 round trip
    // maps each byte to one character and back, so every other byte of the PDF is kept as it was.
    static const QRegularExpression stamps(QStringLiteral("/CreationDate \\([^)]*\\)|/ID \\[[^\\]]*\\]"));
    return QString::fromLatin1(pdf).replace(stamps, QString()).toLatin1();
}

// Exports a prepared report as PDF into memory, giving bytes that can be compared with an
// attachment the server received.
QByteArray pdfOf(const PreparedReport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be opened for writing before the export, or nothing can be written into
    // bytes.
    buffer.open(QIODevice::WriteOnly);
    reportengine::exportPdf(report, &buffer);
    return bytes;
}

}  // namespace

// Each test slot runs between init and cleanup on a freshly set up fixture. Tests that need a mail
// server skip when testmail::serverUnavailable gives a reason, and dialogs are answered by
// handlers queued on the fixture's script.
class TestEmailDocuments : public QObject {
    Q_OBJECT

    Fixture f;
    // The directory that initTestCase points the user-scope INI settings path at; it is removed
    // when the test object goes away.
    QTemporaryDir config;

    void useServer(int port)
    {
        mail::MailSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port;
        s.senderAddress = QStringLiteral("office@mason.example");
        // Kept below the 30000 ms that send waits, so the sending should finish before that wait
        // gives up.
        s.timeoutSeconds = 20;
        s.saveToProgramSettings(platform::Paths::settingsFile());
    }

    // Clicks Send in the e-mail dialog and waits until the sending has ended.
    static void send(TSendMailForm& form)
    {
        form.findChild<QPushButton*>(QStringLiteral("SendButton"))->click();
        // qWaitFor keeps processing events while it polls, so the sending can progress while the
        // dialog is modal. The test fails if isSending is still true after 30 s.
        QVERIFY(QTest::qWaitFor([&] { return !form.isSending(); }, 30000));
    }

    // Returns the Desc field of every change log row, in table order.
    QStringList changeLog()
    {
        QStringList entries;
        engine::TableView& log = *data::ChangeLogDM->ChangeLogTable;
        // Refreshed first, so entries written since the table was last read are included.
        log.refresh();
        for (log.first(); !log.eof(); log.next())
            entries << log.fieldByName(QStringLiteral("Desc")).asString();
        return entries;
    }

private slots:
    void initTestCase()
    {
        // With a UK locale, dates are formatted day first, as the lastEmailed comparison expects.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // The user's own settings file is out of reach.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    }
    // Each test starts with one uninvoiced order whose balance is 120, whose address is Customer,
    // and whose one line is 100 plus 20 VAT. That order is made current.
    void init()
    {
        f.setUp(kNow);
        f.copyTemplates();
        f.makeHost();
        // With no settings file there is no mail server until useServer writes one.
        QFile::remove(platform::Paths::settingsFile());
        f.addOrder(OrderNo, {{"Invoiced", false}, {"Balance", 120.0}, {"Email", Customer}});
        testdb::writeRow(QStringLiteral("OrderLines.db"), {{"OrderNo", OrderNo}, {"Description", txt("HEADSTONE")},
                                                         {"PriceExcVAT", 100.0}, {"VAT", 20.0}, {"PriceIncVAT", 120.0}});
        // Report runs and currentOrderRecipient read the current order, so moving to it must
        // succeed.
        QVERIFY(f.goTo(OrderNo));
    }
    void cleanup()
    {
        // Every queued dialog handler and answer must have been used, so a dialog that never
        // opened fails the test.
        QCOMPARE(f.script->remaining(), 0);
        f.tearDown();
    }

    // The kinds are joined as one name alone, two with "and", or a comma list with "and" before
    // the last; the subject and the [Document] text use the same joined form.
    void messageTexts_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("document");
        QTest::newRow("one") << QStringList{"Invoice"} << "Invoice 00012 - Ostrevan Company Ltd" << "Invoice";
        QTest::newRow("two") << QStringList{"Quotation", "Invoice"} << "Quotation and Invoice 00012 - Ostrevan Company Ltd"
                             << "Quotation and Invoice";
        QTest::newRow("three") << QStringList{"Quotation", "Work sheet", "Receipt"}
                               << "Quotation, Work sheet and Receipt 00012 - Ostrevan Company Ltd"
                               << "Quotation, Work sheet and Receipt";
    }
    void messageTexts()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, subject);
        QFETCH(QString, document);
        // The company name is passed with spaces around it, and the expected subject has none at
        // its end, so those spaces must not carry through.
        QCOMPARE(reports::mailSubject(kinds, OrderNo, QStringLiteral(" Ostrevan Company Ltd ")), subject);
        const reports::MailRecipient r{OrderNo, QStringLiteral("Ann Archer"), Customer};
        // Each bracketed placeholder is replaced. For row "two" the result is "Dear <name>, your
        // Quotation and Invoice for 00012. <company>".
        QCOMPARE(reports::mailBody(QStringLiteral("Dear [Name], your [Document] for [OrderNo]. [Company]"), kinds, r,
                                   QStringLiteral("Ostrevan Company Ltd")),
                 QStringLiteral("Dear Ann Archer, your %1 for 00012. Ostrevan Company Ltd").arg(document));
    }

    // The address the dialog starts with: the order's own, else its contact's, else none.
    void recipientIsTheOrdersElseTheContacts_data()
    {
        QTest::addColumn<QString>("onOrder");
        QTest::addColumn<QString>("onContact");
        QTest::addColumn<QString>("to");
        QTest::newRow("the order's") << "order@example.com" << "contact@example.com" << "order@example.com";
        QTest::newRow("the contact's") << "" << "contact@example.com" << "contact@example.com";
        QTest::newRow("none") << "" << "" << "";
    }
    void recipientIsTheOrdersElseTheContacts()
    {
        QFETCH(QString, onOrder);
        QFETCH(QString, onContact);
        QFETCH(QString, to);
        testdb::writeRow(QStringLiteral("Contacts.db"), {{"CustomerID", txt("C1")}, {"Name", txt("Ann Archer")}, {"Email", onContact}});
        // A second contact with its own address, which must never be picked; this shows the lookup
        // follows the order's ClientID.
        testdb::writeRow(QStringLiteral("Contacts.db"), {{"CustomerID", txt("C2")}, {"Email", txt("someone.else@example.com")}});
        f.addOrder(txt("00013"), {{"ClientID", txt("C1")}, {"Email", onOrder}});
        QVERIFY(f.goTo(txt("00013")));
        const reports::MailRecipient r = reports::currentOrderRecipient();
        QCOMPARE(r.address, to);
        QCOMPARE(r.orderNo, txt("00013"));
        // The name comes from the linked contact even when the address is the order's own.
        QCOMPARE(r.name, txt("Ann Archer"));
    }

    // Three clicks: the tick, Print, Send. Both documents arrive as the PDFs the preview's
    // export writes, the change log keeps one line for each, and the invoice may be marked.
    void printSelectionSendsTheTickedDocuments()
    {
        if (const QString why = testmail::serverUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        testmail::NetrcHome home;
        testmail::MailServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        useServer(server.port());

        // Filled inside the dialog handler, which runs during the modal loop, and checked only
        // after openPrintWhat returns.
        QByteArray attachedPdf;
        QString to, subject, message;
        // Handlers are queued before openPrintWhat because each dialog is modal and blocks until
        // answered.
        f.script->onModal(QStringLiteral("SendMailForm"), [&](QDialog& d) {
            auto& form = static_cast<TSendMailForm&>(d);
            to = form.findChild<QLineEdit*>(QStringLiteral("ToEdit"))->text();
            subject = form.findChild<QLineEdit*>(QStringLiteral("SubjectEdit"))->text();
            message = form.findChild<QPlainTextEdit*>(QStringLiteral("MessageEdit"))->toPlainText();
            // The second attachment is the invoice. value() gives an empty attachment if there are
            // fewer than two, so a missing file shows up as a failed comparison rather than a
            // crash.
            attachedPdf = form.message()->attachments.value(1).data;
            send(form);
            return int(QDialog::Rejected);  // not used: a sent message closes the dialog
        });
        f.script->onModal(QStringLiteral("PrintWhatForm"), [&](QDialog& d) {
            d.findChild<QCheckBox*>(QStringLiteral("QuoteCB"))->setChecked(true);
            d.findChild<QCheckBox*>(QStringLiteral("InvoiceCB"))->setChecked(true);
            // Clicked rather than set, so the checkbox emits clicked as it would for a user.
            d.findChild<QCheckBox*>(QStringLiteral("EmailCB"))->click();
            d.findChild<QPushButton*>(QStringLiteral("PrintButton"))->click();
            return int(QDialog::Accepted);
        });
        // Answers the question that follows the sending; taking the first command is what marks
        // the order as Invoiced, which is checked at the end.
        f.script->answer(ui::FirstCommand);  // "&Yes, mark this as Invoiced"
        // Runs the whole flow before returning: the print selection, then the e-mail dialog, then
        // the question.
        orders::openPrintWhat(nullptr);

        QCOMPARE(to, Customer);
        QCOMPARE(subject, txt("Quotation and Invoice 00012 - Ostrevan Company Ltd"));
        QVERIFY2(message.startsWith(txt("Dear Ann Archer,")), qPrintable(message));
        QVERIFY2(f.printed.isEmpty(), "e-mailed documents are not printed as well");
        const QJsonObject got = server.received();
        QCOMPARE(got.value("to").toString(), Customer);
        QCOMPARE(got.value("subject").toString(), txt("Quotation and Invoice 00012 - Ostrevan Company Ltd"));
        const QJsonArray files = got.value("attachments").toArray();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0)["filename"].toString(), txt("Quotation 00012.pdf"));
        QCOMPARE(files.at(1)["filename"].toString(), txt("Invoice 00012.pdf"));
        QCOMPARE(files.at(1)["content_type"].toString(), txt("application/pdf"));
        // The server reports attachment contents as base64 text.
        const QByteArray received = QByteArray::fromBase64(files.at(1)["data"].toString().toLatin1());
        QCOMPARE(received, attachedPdf);
        // The same bytes as the invoice exported from its preview.
        QVERIFY(f.goTo(OrderNo));
        // The invoice is prepared again for the same order, to compare its own export with what
        // was sent.
        const PreparedReport invoice = f.run(reports::Invoice);
        QVERIFY(!invoice.isEmpty());
        // Both PDFs were written at different moments, so their stamps are removed before
        // comparing.
        QCOMPARE(withoutStamps(received), withoutStamps(pdfOf(invoice)));

        const QStringList log = changeLog();
        QVERIFY2(log.contains(txt("00012 Quotation e-mailed to ann.archer@example.com")), qPrintable(log.join('\n')));
        QVERIFY(log.contains(txt("00012 Invoice e-mailed to ann.archer@example.com")));
        // The invoice is reported because it was sent after the quotation. The time comes from
        // kNow, formatted with the UK locale.
        QCOMPARE(reports::lastEmailed(OrderNo), txt("Invoice e-mailed to ann.archer@example.com on 02/03/2026 10:30:00"));
        QVERIFY(f.goTo(OrderNo));
        // Read again after goTo, so the value reflects the change posted after the question was
        // answered.
        QVERIFY(f.orders().fieldByName(QStringLiteral("Invoiced")).asBoolean());
    }

    // A refused address is named; the dialog stays open with what was typed and nothing is
    // logged.
    void refusedAddressKeepsTheDialog()
    {
        if (const QString why = testmail::serverUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        testmail::NetrcHome home;
        // Started in the mode that makes the server refuse the recipient, as the later checks for
        // AddressRefused and a 550 code expect.
        testmail::MailServer server(QStringLiteral("refuse-rcpt"));
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        useServer(server.port());
        // Counted first, so the final comparison ignores entries made before this test.
        const int logged = changeLog().size();

        bool stillOpen = false, sendAgain = false;
        mail::Failure failure = mail::Failure::None;
        QString to, subject;
        f.script->onModal(QStringLiteral("SendMailForm"), [&](QDialog& d) {
            auto& form = static_cast<TSendMailForm&>(d);
            form.findChild<QLineEdit*>(QStringLiteral("ToEdit"))->setText(txt("nobody@example.com"));
            form.findChild<QLineEdit*>(QStringLiteral("SubjectEdit"))->setText(txt("Your invoice"));
            send(form);
            // The dialog's state is read after send returns and before the handler closes it.
            stillOpen = form.isVisible();
            failure = form.lastResult().failure;
            to = form.findChild<QLineEdit*>(QStringLiteral("ToEdit"))->text();
            subject = form.findChild<QLineEdit*>(QStringLiteral("SubjectEdit"))->text();
            sendAgain = form.findChild<QPushButton*>(QStringLiteral("SendButton"))->isEnabled();
            return int(QDialog::Rejected);
        });
        // Called directly with a single invoice. It returns false because nothing was sent.
        QVERIFY(!reports::emailDocuments({{txt("Invoice"), f.run(reports::Invoice)}}, reports::currentOrderRecipient(), nullptr));
        QVERIFY(stillOpen);
        QCOMPARE(failure, mail::Failure::AddressRefused);
        QCOMPARE(to, txt("nobody@example.com"));
        QCOMPARE(subject, txt("Your invoice"));
        QVERIFY(sendAgain);
        const QList<ui::Question> told = f.messages();
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.last().title, txt("E-mail not sent"));
        QVERIFY2(told.last().content.contains(txt("refused the address nobody@example.com")), qPrintable(told.last().content));
        QVERIFY(told.last().content.contains(txt("550")));
        // The unchanged count shows that nothing was logged for the failed attempt.
        QCOMPARE(changeLog().size(), logged);
        QVERIFY(reports::lastEmailed(OrderNo).isEmpty());
    }

    // Without a mail server set, the user is told where to set one and no dialog opens.
    void noServerSetSaysWhere()
    {
        // No useServer call here, so no server is set. No dialog handler is queued, and cleanup
        // requires that nothing was left unused.
        QVERIFY(!reports::emailDocuments({{txt("Invoice"), f.run(reports::Invoice)}}, reports::currentOrderRecipient(), nullptr));
        QCOMPARE(f.messages().size(), 1);
        QVERIFY(f.messages().first().content.contains(txt("E-mail Settings")));
    }

    // "E-mail..." in the preview of an order's document sends what the preview shows, named
    // for the document: a receipt when nothing is owed.
    void previewSendsItsDocument()
    {
        if (const QString why = testmail::serverUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        testmail::NetrcHome home;
        testmail::MailServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.error()));
        useServer(server.port());
        QVERIFY(f.goTo(OrderNo));
        // A zero balance makes the invoice document go out as a Receipt, as the subject and file
        // name below show.
        f.orders().edit();
        f.orders().setValue(QStringLiteral("Balance"), 0.0);
        f.orders().post();

        f.script->onModal(QStringLiteral("SendMailForm"), [&](QDialog& d) {
            auto& form = static_cast<TSendMailForm&>(d);
            // Picks the spreadsheet format. The attachment ends in .xlsx, and its data starts with
            // "PK", the zip signature that xlsx files carry.
            form.findChild<QRadioButton*>(QStringLiteral("XlsxRadio"))->click();
            send(form);
            return int(QDialog::Rejected);
        });
        bool offered = false;
        f.script->onModal(QStringLiteral("ReportPreview"), [&](QDialog& d) {
            auto* email = d.findChild<QToolButton*>(QStringLiteral("EmailButton"));
            // The button may be missing or hidden. offered records this, so the test fails on the
            // check below instead of crashing.
            offered = email && email->isVisible();
            if (offered)
                email->click();
            return int(QDialog::Accepted);
        });
        // Turning NoPreview off makes the report open in the modal preview, whose E-mail button
        // opens the send dialog inside it.
        f.host->NoPreview = false;
        f.host->DocumentKind = reports::Invoice;
        f.host->DoReport()->click();

        QVERIFY(offered);
        const QJsonObject got = server.received();
        // The subject says Receipt even though the document kind asked for is Invoice.
        QCOMPARE(got.value("subject").toString(), txt("Receipt 00012 - Ostrevan Company Ltd"));
        const QJsonArray files = got.value("attachments").toArray();
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.at(0)["filename"].toString(), txt("Receipt 00012.xlsx"));
        QVERIFY(QByteArray::fromBase64(files.at(0)["data"].toString().toLatin1()).startsWith("PK"));
        QVERIFY(changeLog().contains(txt("00012 Receipt e-mailed to ann.archer@example.com")));
    }
};

// Creates the application and runs the private slots in order. The moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestEmailDocuments)
#include "tst_emaildocuments.moc"
