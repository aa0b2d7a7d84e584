// Sending e-mail through libcurl to a real SMTP server of the test's own on 127.0.0.1, and the
// rules for what goes into a message's header.

#include "MailServer.h"
#include "mail/MailMessage.h"
#include "mail/MailSender.h"
#include "mail/MailSettings.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <optional>

using namespace mail;

namespace {

MailSettings localSettings(int port)
{
    // Points at the test server's loopback address on the given port, with a 20-second timeout.
    // Security and user stay as they are by default.
    MailSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.senderAddress = QStringLiteral("office@mason.example");
    s.senderName = QStringLiteral("Ostrevan Company Ltd");
    s.timeoutSeconds = 20;
    return s;
}

MailMessage invoiceMessage()
{
    MailMessage m;
    m.to = QStringLiteral("customer@example.com");
    m.subject = QStringLiteral("Invoice 00012 - Ostrevan Company Ltd");
    // The body has a line holding only ".", which SMTP would otherwise read as the end of the
    // message. messageArrivesAsSent checks that it arrives intact.
    m.body = QStringLiteral("Dear Mrs O'Brien,\n\nPlease find attached your Invoice.\n.\nKind regards");
    return m;
}

// Bytes a text channel would spoil: NUL, CR, LF, a lone dot line, bytes above 127.
QByteArray binaryDocument()
{
    QByteArray bytes("%PDF-1.4\r\n.\r\n");
    // Because 7 shares no factor with 256, i*7 % 256 runs through every byte value. So 5000 bytes
    // include NUL, CR, LF and bytes above 127.
    for (int i = 0; i < 5000; ++i)
        bytes += char(i * 7 % 256);
    return bytes + QByteArray("\n%%EOF\n");
}

}  // namespace

// The header, check, template and settings tests need no network. The sending tests run against
// testmail's local server and are skipped when serverUnavailable gives a reason.
class TestMail : public QObject {
    Q_OBJECT
private slots:
    void headerRules_data();
    void headerRules();
    void addressesAndChecks_data();
    void addressesAndChecks();
    void templateFields();
    void settingsKeptInTheIniFile();
    void messageArrivesAsSent();
    void failureNamesTheReason_data();
    void failureNamesTheReason();
    void cancelStopsTheSending();
};

void TestMail::headerRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("header");
    QTest::newRow("plain") << "Invoice 00012" << "Invoice 00012";
    // A CR LF typed into a subject becomes a space, so it cannot start a Bcc header of its own.
    QTest::newRow("a typed line break cannot start a header") << "Quote\r\nBcc: all@example.com"
                                                              << "Quote Bcc: all@example.com";
    QTest::newRow("tab and spaces squeezed") << "  Work\tsheet  " << "Work sheet";
    // Non-ASCII text is sent as a UTF-8 base64 encoded word; the expected value is built from the
    // UTF-8 bytes of the same text.
    QTest::newRow("non-ASCII as an encoded word") << QString::fromUtf8("Zoë's quotation")
                                                  << "=?UTF-8?B?" + QString::fromLatin1(QByteArray("Zo\xc3\xab's quotation").toBase64()) + "?=";
}

void TestMail::headerRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, header);
    // headerText is checked alone first, then in place as the third line of the full headers.
    QCOMPARE(headerText(typed), header);

    MailMessage m;
    m.to = QStringLiteral("a@example.com; b@example.com");
    m.subject = typed;
    const QDateTime when(QDate(2026, 3, 1), QTime(9, 5, 7));
    const QStringList lines = messageHeaders(QStringLiteral("Smith \"Memorials\""), QStringLiteral("office@x.example"), m, when);
    // The display name is quoted, with its own quotes escaped by backslashes.
    QCOMPARE(lines.at(0), QStringLiteral("From: \"Smith \\\"Memorials\\\"\" <office@x.example>"));
    // Addresses separated by ';' are rewritten as a ", " list.
    QCOMPARE(lines.at(1), QStringLiteral("To: a@example.com, b@example.com"));
    QCOMPARE(lines.at(2), QStringLiteral("Subject: ") + header);
    // 1 March 2026 is a Sunday. Only the part before the zone offset is compared.
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Date: Sun, 01 Mar 2026 09:05:07 ")));
    // A line may hold a line break only as a folded continuation, which is CR LF followed by a
    // space.
    for (const QString& line : lines)
        QVERIFY2(!line.contains(QLatin1Char('\n')) || line.contains(QStringLiteral("\r\n ")), qPrintable(line));
}

void TestMail::addressesAndChecks_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("to");
    // The problem is matched as part of the sentence that checkBeforeSending returns.
    QTest::addColumn<QString>("problem");  // a part of the sentence; empty: all in order
    QTest::newRow("one address") << "mail.example.com" << "a@example.com" << "";
    // Spaces around the addresses and a trailing separator are accepted.
    QTest::newRow("two, either separator") << "mail.example.com" << " a@example.com ;b.c@ex-ample.co.uk, " << "";
    QTest::newRow("IPv6 server") << "::1" << "a@example.com" << "";
    QTest::newRow("nothing to send to") << "mail.example.com" << "  " << "Enter the address";
    QTest::newRow("no at sign") << "mail.example.com" << "a@example.com; bob" << "\"bob\" is not an e-mail address";
    // A ">" followed by CR LF in an address could end the SMTP command and start another, so it is
    // refused as not an address.
    QTest::newRow("an SMTP command smuggled in") << "mail.example.com" << "a@example.com>\r\nRCPT TO:<x@y.z"
                                                 << "is not an e-mail address";
    QTest::newRow("no server") << "" << "a@example.com" << "No mail server is set";
    QTest::newRow("a server that is a URL") << "mail.example.com/x?y" << "a@example.com" << "is not a server name";
}

void TestMail::addressesAndChecks()
{
    QFETCH(QString, host);
    QFETCH(QString, to);
    QFETCH(QString, problem);
    MailSettings s = localSettings(25);
    s.host = host;
    MailMessage m;
    m.to = to;
    // An empty result means the settings and message passed every check.
    const QString found = checkBeforeSending(s, m);
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
    // Nothing that fails the checks reaches a server.
    if (!problem.isEmpty()) {
        // The host here is never contacted: a send that fails the checks must come back as
        // Invalid.
        MailSender sender(s);
        const MailResult result = sender.send(m);
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, Failure::Invalid);
    }
}

void TestMail::templateFields()
{
    const QMap<QString, QString> fields{{QStringLiteral("Name"), QStringLiteral("Mrs [Brown]")},
                                        {QStringLiteral("Document"), QStringLiteral("Invoice")}};
    // Field names match regardless of case, and a field used twice is filled both times. An
    // unknown field such as [OrderNo] is left as typed, and filled text is not searched again, so
    // "[Brown]" stays.
    QCOMPARE(fillTemplate(QStringLiteral("Dear [name], your [Document] for [OrderNo]. [Document]"), fields),
             QStringLiteral("Dear Mrs [Brown], your Invoice for [OrderNo]. Invoice"));
}

void TestMail::settingsKeptInTheIniFile()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ostrevan.ini"));
    // Nothing stored yet: port 25, 60 seconds, no security, the default message.
    const MailSettings fresh = MailSettings::loadFromProgramSettings(ini);
    QCOMPARE(fresh, MailSettings{});
    QCOMPARE(fresh.port, 25);
    QCOMPARE(fresh.timeoutSeconds, 60);
    QCOMPARE(MailSettings::usualPort(Security::StartTls), 587);
    QCOMPARE(MailSettings::usualPort(Security::Tls), 465);

    MailSettings s = localSettings(587);
    s.security = Security::StartTls;
    s.user = QStringLiteral("clerk");
    s.messageTemplate = QStringLiteral("Line one\nLine [Two]");
    // Saving and loading again must give back every field set here.
    s.saveToProgramSettings(ini);
    QCOMPARE(MailSettings::loadFromProgramSettings(ini), s);
    // No password is ever written.
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is searched case-insensitively, so no key or value holds the word "password".
    QVERIFY(!file.readAll().toLower().contains("password"));
}

void TestMail::messageArrivesAsSent()
{
    if (const QString why = testmail::serverUnavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // NetrcHome takes the netrc lines used for logins; here it gets none.
    testmail::NetrcHome home;
    testmail::MailServer server;
    QVERIFY2(server.isRunning(), qPrintable(server.error()));

    MailMessage m = invoiceMessage();
    m.to = QStringLiteral("customer@example.com; second@example.com");
    m.subject = QString::fromUtf8("Invoice 00012 for Zoë - Ostrevan Company Ltd");
    const QByteArray pdf = binaryDocument();
    m.attachments = {{QStringLiteral("Invoice 00012.pdf"), QStringLiteral("application/pdf"), pdf},
                     {QStringLiteral("Invoice 00012.xlsx"),
                      QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"), "PK\x03\x04xx"}};
    QList<qint64> progress;
    MailSender sender(localSettings(server.port()));
    // The progress callback receives bytes sent so far; at least one call must happen.
    const MailResult result = sender.send(m, [&](qint64 sent, qint64) { progress << sent; });
    QVERIFY2(result.ok, qPrintable(result.reason));
    QVERIFY(!progress.isEmpty());

    const QJsonObject got = server.received();
    // The server reports the envelope sender and recipients separately from the From and To
    // headers.
    QCOMPARE(got.value("mail_from").toString(), QStringLiteral("office@mason.example"));
    QCOMPARE(got.value("rcpt_tos").toArray().toVariantList(),
             QVariantList({QStringLiteral("customer@example.com"), QStringLiteral("second@example.com")}));
    QCOMPARE(got.value("to").toString(), QStringLiteral("customer@example.com, second@example.com"));
    QCOMPARE(got.value("from").toString(), QStringLiteral("Ostrevan Company Ltd <office@mason.example>"));
    QCOMPARE(got.value("subject").toString(), m.subject);
    QVERIFY(!got.value("date").toString().isEmpty());
    // The server's CR LF line ends are turned back into "\n" before comparing, so the lone "."
    // line must come through unchanged.
    QCOMPARE(got.value("body").toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(), m.body);
    const QJsonArray attachments = got.value("attachments").toArray();
    QCOMPARE(attachments.size(), 2);
    QCOMPARE(attachments.at(0)["filename"].toString(), QStringLiteral("Invoice 00012.pdf"));
    QCOMPARE(attachments.at(0)["content_type"].toString(), QStringLiteral("application/pdf"));
    // The PDF must come back byte for byte after the attachment's base64 is decoded.
    QCOMPARE(QByteArray::fromBase64(attachments.at(0)["data"].toString().toLatin1()), pdf);
    QCOMPARE(attachments.at(1)["filename"].toString(), QStringLiteral("Invoice 00012.xlsx"));
}

void TestMail::failureNamesTheReason_data()
{
    // The mode names how the test server behaves; a row with no mode leaves a free port with
    // nothing listening.
    QTest::addColumn<QString>("mode");  // empty: nothing listening
    QTest::addColumn<int>("security");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("netrc");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QStringList>("reason");

    // A row's user names the login, and its password comes only from these netrc lines.
    const QString right = QStringLiteral("machine 127.0.0.1 login clerk password secret\n");
    const QString wrong = QStringLiteral("machine 127.0.0.1 login clerk password guessed\n");
    QTest::newRow("nothing listening") << "" << int(Security::None) << "" << "" << int(Failure::NotReached)
                                       << QStringList{"could not be reached", "127.0.0.1 (port "};
    QTest::newRow("password from netrc let in") << "auth" << int(Security::None) << "clerk" << right
                                                << int(Failure::None) << QStringList{};
    QTest::newRow("login refused") << "auth" << int(Security::None) << "clerk" << wrong << int(Failure::LoginRefused)
                                   << QStringList{"refused the login of \"clerk\"", "~/.netrc", "The server said: 535"};
    QTest::newRow("recipient refused") << "refuse-rcpt" << int(Security::None) << "" << "" << int(Failure::AddressRefused)
                                       << QStringList{"refused the address customer@example.com", "550 5.1.1 No such mailbox here"};
    QTest::newRow("certificate not trusted") << "starttls" << int(Security::StartTls) << "" << ""
                                             << int(Failure::Tls) << QStringList{"certificate", "not trusted"};
    // With STARTTLS required, the server refuses the plain sender with 530, and that is reported
    // against the sender address.
    QTest::newRow("STARTTLS required, plain refused") << "starttls" << int(Security::None) << "" << ""
                                                      << int(Failure::AddressRefused) << QStringList{"sender address", "530"};
}

void TestMail::failureNamesTheReason()
{
    QFETCH(QString, mode);
    QFETCH(int, security);
    QFETCH(QString, user);
    QFETCH(QString, netrc);
    QFETCH(int, failure);
    QFETCH(QStringList, reason);
    // Rows with no server still run when the server cannot be started.
    if (const QString why = testmail::serverUnavailable(); !mode.isEmpty() && !why.isEmpty())
        QSKIP(qPrintable(why));
    testmail::NetrcHome home(netrc);
    std::optional<testmail::MailServer> server;
    // A free port is used only when no server is started, giving the "could not be reached" case.
    int port = testmail::freePort();
    if (!mode.isEmpty()) {
        server.emplace(mode);
        QVERIFY2(server->isRunning(), qPrintable(server->error()));
        port = server->port();
    }
    MailSettings s = localSettings(port);
    s.security = Security(security);
    s.user = user;
    MailSender sender(s);
    const MailResult result = sender.send(invoiceMessage());
    QVERIFY2(int(result.failure) == failure, qPrintable(result.reason));
    QCOMPARE(result.ok, failure == int(Failure::None));
    for (const QString& part : reason)
        QVERIFY2(result.reason.contains(part), qPrintable(result.reason));
    // The password never reaches the user's eyes.
    QVERIFY(!result.reason.contains(QStringLiteral("secret")) && !result.reason.contains(QStringLiteral("guessed")));
    // The server holds exactly one message only when the send succeeded.
    if (server)
        QCOMPARE(server->receivedCount(), failure == int(Failure::None) ? 1 : 0);
}

void TestMail::cancelStopsTheSending()
{
    if (const QString why = testmail::serverUnavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    testmail::NetrcHome home;
    // A "slow" server does not answer in time, so the send is still running when it is cancelled.
    testmail::MailServer server(QStringLiteral("slow"));
    QVERIFY2(server.isRunning(), qPrintable(server.error()));
    MailSender sender(localSettings(server.port()));
    QElapsedTimer clock;
    clock.start();
    // The send runs on another thread. The sender is captured by reference and outlives the
    // future, because get() is called before the test returns.
    std::future<MailResult> sending = std::async(std::launch::async, [&] { return sender.send(invoiceMessage()); });
    // Still running after half a second shows the send is waiting on the server.
    QCOMPARE(sending.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    sender.cancel();
    const MailResult result = sending.get();
    QCOMPARE(result.failure, Failure::Cancelled);
    QVERIFY2(result.reason.contains(QStringLiteral("not sent")), qPrintable(result.reason));
    // A result within 15 seconds shows the cancel cut the wait short.
    QVERIFY(clock.elapsed() < 15000);  // well before the server would have answered
    QCOMPARE(server.receivedCount(), 0);
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
