#include "core/app/auditlog.h"
#include "core/app/workstationsetup.h"
#include "core/model/hosttables.h"
#include "editors/LayBonpos.h"
#include "editors/layEASYU.h"
#include "shell/kassotypu.h"
#include "tests/support/guisupport.h"
#include "widgets/buttonmenu.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

QStringList auditLines(const TestInstallation &installation)
{
    QFile file(installation.config().logFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.contains(QLatin1String(" AUDIT ")))
            lines << line;
    }
    return lines;
}

// A datagram socket of the test's own standing in for the journal's, named to the program by
// KASSOTYP_JOURNAL_SOCKET.
class JournalSocket
{
public:
    JournalSocket()
    {
        m_path = m_dir.filePath(QStringLiteral("journal"));
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            qFatal("cannot bind %s", path.constData());
        timeval wait{2, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        qputenv(AuditLog::JournalSocketVariable, path);
    }
    ~JournalSocket()
    {
        qputenv(AuditLog::JournalSocketVariable, QByteArray());
        ::close(m_fd);
    }

    // The fields of the next datagram, in both forms of the native protocol.
    QMap<QByteArray, QByteArray> receive() const
    {
        QByteArray datagram(64 * 1024, '\0');
        const ssize_t n = ::recv(m_fd, datagram.data(), size_t(datagram.size()), 0);
        QMap<QByteArray, QByteArray> fields;
        if (n <= 0)
            return fields;
        datagram.truncate(n);
        qsizetype at = 0;
        while (at < datagram.size()) {
            const qsizetype end = datagram.indexOf('\n', at);
            const QByteArray head = datagram.mid(at, end - at);
            const qsizetype eq = head.indexOf('=');
            if (eq >= 0) {
                fields.insert(head.left(eq), head.mid(eq + 1));
                at = end + 1;
                continue;
            }
            const quint64 size = qFromLittleEndian<quint64>(datagram.constData() + end + 1);
            fields.insert(head, datagram.mid(end + 9, qsizetype(size)));
            at = end + 9 + qsizetype(size) + 1;
        }
        return fields;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_fd = -1;
};

} // namespace

class TestAuditLog : public QObject
{
    Q_OBJECT

private slots:
    void editorSaveWritesOneLineWithItsFields();
    void failedSaveIsRecordedWithItsError();
    void testPrintFromTheMenusNamesTypeAndTarget();
    void setupAndCopyNameTheirWorkstations();
    void rotationKeepsTheNewestLinesAndSoManyOldFiles();
    void twoWritersAtOnceLoseNoLine();
    void journalGetsTheFieldsAndNeverThePassword();
    void hostileValuesStayInTheirFieldAndLine_data();
    void hostileValuesStayInTheirFieldAndLine();
};

// A save through the real save button of a section editor and of the card editor.
void TestAuditLog::editorSaveWritesOneLineWithItsFields()
{
    TestInstallation installation;
    FakeMainWindow main(installation, 3);
    {
        TfrmLayBonPos editor;
        editor.setAuditSection(QStringLiteral("Bon / Positionen"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::mouseClick(editor.findChild<QPushButton *>(QStringLiteral("btnBuchen")),
                          Qt::LeftButton);
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    {
        TLayEASY card;
        card.setSection(QStringLiteral("KKBUCH"), QStringLiteral("Kreditkarte - Zahlung"));
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        card.findChild<QPlainTextEdit *>(QStringLiteral("memText"))->setPlainText("Danke");
        QTest::keyClick(&card, Qt::Key_F5);
        QCOMPARE(card.result(), int(QDialog::Accepted));
    }

    const QStringList lines = auditLines(installation);
    QCOMPARE(lines.size(), 2);
    const QRegularExpression stamp(
            QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d AUDIT )"));
    const QString common = QStringLiteral(" ergebnis=ok benutzer=tester computer=%1 rechner=3 ")
                                   .arg(QSysInfo::machineHostName());
    for (const QString &line : lines) {
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        QVERIFY2(line.contains(QLatin1String("aktion=abschnitt-gebucht") + common),
                 qPrintable(line));
        QVERIFY2(line.contains(QLatin1String("speicher=") + installation.storePath())
                         || line.contains(QLatin1String("speicher=postgresql://")),
                 qPrintable(line));
    }
    QVERIFY2(lines.at(0).contains(
                     QLatin1String("abschnitt=\"Bon / Positionen (BONPOS)\" angaben=\"Drucker ")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QLatin1String("abschnitt=\"Kreditkarte - Zahlung (KKBUCH)\"")),
             qPrintable(lines.at(1)));
}

// Regression: a save the store refused must be recorded as failed, not as saved or not at all.
void TestAuditLog::failedSaveIsRecordedWithItsError()
{
    TestInstallation installation;
    FakeMainWindow main(installation, 3);
    for (const char *when : {"INSERT", "UPDATE"})
        installation.host().store().execSql(
                QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON layout_records BEGIN "
                               "SELECT RAISE(ABORT, 'Speicher gesperrt'); END")
                        .arg(QLatin1String(when)),
                QStringLiteral("Schreibsperre"));
    TfrmLayBonPos editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClick(&editor, Qt::Key_F5);
    QVERIFY(editor.isVisible());

    const QStringList lines = auditLines(installation);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1String("ergebnis=fehler")), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(QLatin1String("Speicher gesperrt")), qPrintable(lines.first()));
}

void TestAuditLog::testPrintFromTheMenusNamesTypeAndTarget()
{
    TestInstallation::Options till;
    till.workstationId = 3;
    TestInstallation installation(till);
    TfrmKassotypHaupt window(installation.host(), {});
    window.show();
    window.onEditorOpened = [](TOVOForm *viewer) {
        QTimer::singleShot(0, viewer, &QDialog::reject);
    };
    auto *types = window.findChild<TButtonMenu *>(QStringLiteral("btnMenuLinks"));
    auto *sections = window.findChild<TButtonMenu *>(QStringLiteral("btnMenuRechts"));
    types->clickEntry(types->indexOfTag(13));
    sections->clickEntry(sections->indexOfTag(21));

    const QString target = window.engine().lastOutput().target;
    QVERIFY(!target.isEmpty());
    const QStringList lines = auditLines(installation);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QStringLiteral("aktion=testdruck ergebnis=ok")),
             qPrintable(lines.first()));
    for (const auto &[key, value] :
         {std::pair{"rechner", QStringLiteral("3")}, std::pair{"abschnitt", CBelegName(13)},
          std::pair{"ziel", target}}) {
        const QString bare = QStringLiteral(" %1=%2 ").arg(QLatin1String(key), value);
        const QString quoted = QStringLiteral(" %1=\"%2\"").arg(QLatin1String(key), value);
        QVERIFY2(lines.first().contains(bare) || lines.first().contains(quoted),
                 qPrintable(lines.first()));
    }
}

void TestAuditLog::setupAndCopyNameTheirWorkstations()
{
    TestInstallation installation;
    Host &host = installation.host();
    const int written = SaetzeAnlegen(host, 2, QStringLiteral("TM-T88"), SetupDefault);
    QVERIFY(written > 0);
    Copy_Rechner_Einstellungen(host, 2, {3, 2, 1, 3}, false);

    const QStringList lines = auditLines(installation);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).contains(QStringLiteral("aktion=rechner-eingerichtet ergebnis=ok")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).contains(
                     QStringLiteral(" rechner=2 angaben=\"Drucker TM-T88, Modus 1 (Default), %1 "
                                    "Layoutsätze\"")
                             .arg(written)),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QStringLiteral("aktion=einstellungen-kopiert ergebnis=ok")),
             qPrintable(lines.at(1)));
    QVERIFY2(lines.at(1).contains(QStringLiteral(" rechner=2 angaben=\"nach Rechner 3, 1\"")),
             qPrintable(lines.at(1)));
}

void TestAuditLog::rotationKeepsTheNewestLinesAndSoManyOldFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log/kassotyp.log"));
    constexpr qint64 limit = 1000;
    const LogFile log(path, limit, 2);
    for (int i = 0; i < 200; ++i)
        log.append(QStringLiteral("Zeile %1 äöü").arg(i, 4, 10, QLatin1Char('0')));

    QVERIFY(QFile::exists(log.generation(2)));
    QVERIFY(!QFile::exists(log.generation(3)));
    QStringList kept;
    for (const QString &file : {log.generation(2), log.generation(1), path}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(f.size() <= limit, qPrintable(file));
        kept += QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The newest lines, in order and without a gap, end with the last one written.
    QCOMPARE(kept.last(), QStringLiteral("Zeile 0199 äöü"));
    const int first = kept.first().mid(6, 4).toInt();
    for (int i = 0; i < kept.size(); ++i)
        QCOMPARE(kept.at(i),
                 QStringLiteral("Zeile %1 äöü").arg(first + i, 4, 10, QLatin1Char('0')));
    QVERIFY(kept.size() > 40);
}

// Two programs appending to one log and rotating it: every line arrives once and whole.
void TestAuditLog::twoWritersAtOnceLoseNoLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kassotyp.log"));
    constexpr int Generations = 40;
    constexpr int PerWriter = 600;
    const auto write = [&](char writer) {
        const LogFile log(path, 2000, Generations);
        for (int i = 0; i < PerWriter; ++i)
            log.append(QStringLiteral("%1 %2 ende").arg(QLatin1Char(writer)).arg(i));
    };
    std::thread a(write, 'A');
    std::thread b(write, 'B');
    a.join();
    b.join();

    const LogFile log(path, 2000, Generations);
    QVERIFY(!QFile::exists(log.generation(Generations))); // nothing dropped yet
    QStringList lines;
    for (int n = Generations; n >= 0; --n) {
        QFile f(n == 0 ? path : log.generation(n));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Only a full file is rotated: two programs that both found it full rotate it once.
        QVERIFY2(n == 0 || f.size() > 1000, qPrintable(f.fileName()));
        lines += QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QCOMPARE(lines.size(), 2 * PerWriter);
    const QRegularExpression whole(QStringLiteral(R"(^[AB] \d+ ende$)"));
    for (const QString &line : lines)
        QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
    QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()).size(), 2 * PerWriter);
}

void TestAuditLog::journalGetsTheFieldsAndNeverThePassword()
{
    JournalSocket journal;
    QTemporaryDir dir;
    ComputerConfig config = ComputerConfig::load(
            {QStringLiteral("--config="),
             QStringLiteral("--store=postgresql://kasse:Geheim%2F42@server:5432/kassotyp"),
             QStringLiteral("--log=") + dir.filePath(QStringLiteral("kassotyp.log")),
             QStringLiteral("--user=anna")});
    const AuditLog audit(config);
    audit.record({AuditAction::SettingsSaved, 3, QStringLiteral("Lokale Einstellungen\nSeite 2")});
    audit.recordImport(QStringLiteral("/tmp/layouts.csv"), 4, QString(),
                       QStringLiteral("Zeile 3 ist beschädigt"));

    const QMap<QByteArray, QByteArray> saved = journal.receive();
    QCOMPARE(saved.value("SYSLOG_IDENTIFIER"), QByteArray("kassotyp"));
    QCOMPARE(saved.value("PRIORITY"), QByteArray("6"));
    QCOMPARE(saved.value("KASSOTYP_ACTION"), QByteArray("einstellung-gebucht"));
    QCOMPARE(saved.value("KASSOTYP_USER"), QByteArray("anna"));
    QCOMPARE(saved.value("KASSOTYP_WORKSTATION"), QByteArray("3"));
    QCOMPARE(saved.value("KASSOTYP_SECTION"), QByteArray("Lokale Einstellungen\nSeite 2"));
    QCOMPARE(saved.value("KASSOTYP_STORE"), QByteArray("postgresql://kasse@server/kassotyp"));
    QVERIFY(saved.value("MESSAGE").contains("abschnitt=\"Lokale Einstellungen\\nSeite 2\""));

    const QMap<QByteArray, QByteArray> failed = journal.receive();
    QCOMPARE(failed.value("PRIORITY"), QByteArray("4"));
    QCOMPARE(failed.value("KASSOTYP_ACTION"), QByteArray("datei-importiert"));
    QCOMPARE(failed.value("KASSOTYP_TARGET"), QByteArray("/tmp/layouts.csv"));
    QCOMPARE(failed.value("KASSOTYP_ERROR"), QByteArray("Zeile 3 ist beschädigt"));

    QFile log(config.logFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    QCOMPARE(written.count('\n'), 2);
    QVERIFY(written.contains("speicher=postgresql://kasse@server/kassotyp"));
    for (const QByteArray &text : {written, saved.value("MESSAGE"), failed.value("MESSAGE")}) {
        QVERIFY(!text.contains("Geheim"));
        QVERIFY(!text.contains("%2F42"));
    }
}

void TestAuditLog::hostileValuesStayInTheirFieldAndLine_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("forged event") << QStringLiteral(
            "x AUDIT aktion=abschnitt-gebucht ergebnis=ok\n2026-01-01T00:00:00.000+00:00 AUDIT "
            "aktion=abschnitt-gebucht ergebnis=ok");
    QTest::newRow("terminal controls") << QStringLiteral("a\x1b[2Jb\x0b\x0c\x7f");
    QTest::newRow("NUL") << QString(QStringLiteral("vor%1nach")).arg(QChar(0));
    QTest::newRow("C1 and separators")
            << QStringLiteral("a") + QChar(0x85) + QChar(0x2028) + QChar(0x2029) + QChar(0x202E);
    QTest::newRow("huge") << QString(100000, u'x');
}

// Only \ " \n \r were escaped: ESC, a NUL and U+2028 went in raw, a user name forged saves for
// the README's grep, and a value of 1 MiB made a line of 1 MiB.
void TestAuditLog::hostileValuesStayInTheirFieldAndLine()
{
    QFETCH(QString, user);
    QTemporaryDir dir;
    ComputerConfig config;
    config.logFile = dir.filePath(QStringLiteral("kassotyp.log"));
    config.userName = user;
    const AuditLog audit(config);
    QVERIFY(audit.record(AuditEvent(AuditAction::SettingsSaved, 3, user, user)).isEmpty());
    QFile file(config.logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.count('\n'), 1);
    const QString line = QString::fromUtf8(bytes).chopped(1);
    for (const QChar c : line)
        QVERIFY2(c.isPrint() && c != QChar(0x2028) && c != QChar(0x202E),
                 qPrintable(QString::number(c.unicode(), 16)));
    QVERIFY2(line.size() < 2000, qPrintable(QString::number(line.size())));
    QVERIFY(user.size() < AuditLog::MaxValueChars || line.contains(QStringLiteral("gekürzt")));
    // The README's anchored grep finds no save in it.
    const QRegularExpression saves(QStringLiteral("^[^ ]+ AUDIT aktion=abschnitt-gebucht "),
                                   QRegularExpression::MultilineOption);
    QVERIFY(!saves.match(QString::fromUtf8(bytes)).hasMatch());
}

QTEST_MAIN(TestAuditLog)
#include "tst_auditlog.moc"
