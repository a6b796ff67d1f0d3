// The command-line programs under hostile input and faults: devices and named pipes where files
// are expected, files without end, misspelled calls, a full disk, a CUPS server that never
// answers. Each case on the built programs or the real component, with what it left behind.
#include "core/app/auditlog.h"
#include "core/base/logfile.h"
#include "core/base/safefiles.h"
#include "core/output/devicelink.h"
#include "core/output/printoutput.h"
#include "tests/support/builtprogram.h"
#include "tests/support/testinstallation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

bool isRoot()
{
    return ::geteuid() == 0;
}

// A character device of our own (the same numbers as /dev/null) and a named pipe.
QString makeNode(const QString &path, mode_t type)
{
    const int done = type == S_IFIFO ? ::mkfifo(QFile::encodeName(path).constData(), 0666)
                                     : ::mknod(QFile::encodeName(path).constData(), type | 0666,
                                               makedev(1, 3));
    return done == 0 ? path : QString();
}

mode_t typeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// A listening socket on 127.0.0.1 that never accepts; with `full`, its queue is taken by one
// connection, so that the next connect is never answered either.
struct Listener
{
    int fd = -1;
    int filler = -1;
    quint16 port = 0;
    explicit Listener(bool full)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 0);
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
        port = ntohs(a.sin_port);
        if (full) {
            filler = ::socket(AF_INET, SOCK_STREAM, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&a), sizeof a);
        }
    }
    ~Listener()
    {
        if (filler >= 0)
            ::close(filler);
        ::close(fd);
    }
};

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KASSOTYP_SKIP_WITHOUT_TEST_STORE(); }
    void init();
    void cleanup();
    void devicesAndPipesAreNeverWrittenAsFiles();
    void readsAreBoundedAndNeverWaitOnAPipe();
    void wrongCallsPrintAndWriteNothing();
    void namedButMissingPrinterOrPortIsAFault();
    void fullDiskIsNamedAndLeavesNothingBehind();
    void cupsServerThatNeverAnswersIsGivenUp();
    void importChecksMeaningAndNamesEachFault_data();
    void importChecksMeaningAndNamesEachFault();

private:
    Run admin(const QStringList &arguments, const QString &store = {});
    Run print(const QStringList &arguments);
    QString path(const char *name) const { return m_installation->path(QLatin1String(name)); }
    QByteArray logBytes() const;

    std::unique_ptr<TestInstallation> m_installation;
    QString m_mount; // a tmpfs mounted by a test, unmounted after it
};

void TestHostileInput::init()
{
    m_installation = std::make_unique<TestInstallation>();
    QFile ini(path("kassotyp.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
}

void TestHostileInput::cleanup()
{
    if (!m_mount.isEmpty())
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
    m_mount.clear();
}

Run TestHostileInput::admin(const QStringList &arguments, const QString &store)
{
    return runBuilt(
            QStringLiteral("tools/kassotyp-admin"),
            QStringList{QStringLiteral("--store=")
                                + (store.isEmpty() ? m_installation->storeLocation() : store),
                        QStringLiteral("--config=") + path("kassotyp.ini"),
                        QStringLiteral("--log=") + path("audit.log")}
                    + arguments);
}

Run TestHostileInput::print(const QStringList &arguments)
{
    return runBuilt(QStringLiteral("tools/kassotyp-print"),
                    QStringList{QStringLiteral("--store=") + m_installation->storeLocation(),
                                QStringLiteral("--config=") + path("kassotyp.ini"),
                                QStringLiteral("--log=") + path("audit.log"),
                                QStringLiteral("--spool=") + path("spool")}
                            + arguments);
}

QByteArray TestHostileInput::logBytes() const
{
    QFile file(path("audit.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The export and a PDF were written beside the target and renamed over it: /dev/null became a
// world-writable file holding the export.
void TestHostileInput::devicesAndPipesAreNeverWrittenAsFiles()
{
    const QString fifo = makeNode(path("pipe"), S_IFIFO);
    QVERIFY(!fifo.isEmpty());
    QStringList targets{fifo};
    if (isRoot())
        targets << makeNode(path("null"), S_IFCHR);
    else
        qInfo("Nicht als root: der Fall des Zeichengeräts (mknod) wird übersprungen.");
    for (const QString &target : std::as_const(targets)) {
        const mode_t type = typeOf(target);
        const Run exported = admin({QStringLiteral("export"), QStringLiteral("--all"),
                                    QStringLiteral("--output=") + target});
        QCOMPARE(exported.exitCode, 1);
        QVERIFY2(exported.err.contains(QStringLiteral("keine gewöhnliche Datei")),
                 qPrintable(exported.err));
        const Run pdf = print({QStringLiteral("--type=13"), QStringLiteral("--format=pdf"),
                               QStringLiteral("--output=") + target});
        QCOMPARE(pdf.exitCode, 2);
        QVERIFY2(pdf.err.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(pdf.err));
        QCOMPARE(typeOf(target), type);
    }
    QCOMPARE(QDir(m_installation->path(QString()))
                     .entryList({QStringLiteral("*.pdf"), QStringLiteral("*.json")}),
             QStringList());

    // A device path in a folder that is not there: the folder is not made.
    ComputerConfig config = m_installation->config();
    config.spoolFolder = path("spool");
    const QString device = path("fehlt/ordner/lp0");
    const OutputResult sent = PrintOutput(config).writeTo(device, "\x1B@");
    QVERIFY(!sent.ok);
    QVERIFY2(sent.error.contains(QLatin1String("existiert nicht")), qPrintable(sent.error));
    QVERIFY(!QFileInfo::exists(path("fehlt")));
}

// import of a named pipe waited in open() for ever; of /dev/zero it read until memory ran out;
// check of a store that is a named pipe hung.
void TestHostileInput::readsAreBoundedAndNeverWaitOnAPipe()
{
    const QString fifo = makeNode(path("pipe"), S_IFIFO);
    QFile big(path("gross.json"));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(SafeFiles::MaxImportBytes + 1));
    big.close();
    QStringList files{fifo, big.fileName()};
    if (isRoot())
        files << makeNode(path("zero"), S_IFCHR);
    QElapsedTimer timer;
    timer.start();
    for (const QString &file : std::as_const(files)) {
        const Run run = admin({QStringLiteral("import"), file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("keine gewöhnliche Datei"))
                         || run.err.contains(QStringLiteral("größer als die erlaubten 64 MiB")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("es wurde nichts eingespielt.")),
                 qPrintable(run.err));
    }
    const Run check = admin({QStringLiteral("check")}, fifo);
    QCOMPARE(check.exitCode, 1);
    QVERIFY2(check.err.contains(QLatin1String("benannte Pipe")), qPrintable(check.err));
    QVERIFY2(!check.out.contains(QString::fromUtf8("BESCHÄDIGT")), qPrintable(check.out));
    // A stopped server is no damage. (The test server trusts every login, so a wrong password
    // cannot be tried here.)
    const Run stopped = admin({QStringLiteral("check")},
                              QStringLiteral("postgresql://kasse@127.0.0.1:1/kassotyp"));
    QCOMPARE(stopped.exitCode, 1);
    QVERIFY2(stopped.out.contains(QStringLiteral("nicht beschädigt")), qPrintable(stopped.out));
    const Run ini = runBuilt(QStringLiteral("tools/kassotyp-admin"),
                             {QStringLiteral("--config=") + fifo, QStringLiteral("types")});
    QCOMPARE(ini.exitCode, 2);
    QVERIFY(ini.out.isEmpty());
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(admin({QStringLiteral("--help")}).out.contains(QLatin1String("bis 64 MiB")));
}

// A misspelled option was a hint: the document went to the till's printer and the exit code
// said success.
void TestHostileInput::wrongCallsPrintAndWriteNothing()
{
    const QList<QStringList> calls = {
            {QStringLiteral("--type=13"), QStringLiteral("--formt=png"),
             QStringLiteral("--outptu=") + path("x.png")},
            {QStringLiteral("--type=13"), QStringLiteral("--workstation=zwei")},
            {QStringLiteral("--type=13"), QStringLiteral("--dots=breit")},
            // A mistyped INI file would have printed from the default store.
            {QStringLiteral("--type=13"), QStringLiteral("--config=") + path("kasotyp.ini")},
    };
    for (const QStringList &call : calls) {
        const Run run = print(call);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        QVERIFY2(run.err.startsWith(QLatin1String("kassotyp-print: ")), qPrintable(run.err));
    }
    QVERIFY(print({QStringLiteral("--type=13"), QStringLiteral("--config=") + path("kasotyp.ini")})
                    .err.contains(QLatin1String("kasotyp.ini (--config=) gibt es nicht")));
    // A misspelled check option must not run a check that reports "nothing missing".
    const Run check = admin({QStringLiteral("check"), QStringLiteral("--fiskal")});
    QCOMPARE(check.exitCode, 2);
    QVERIFY(check.out.isEmpty());
    QVERIFY2(check.err.contains(QLatin1String("--fiskal")), qPrintable(check.err));
    QVERIFY(!QFileInfo::exists(path("spool")) || QDir(path("spool")).isEmpty());
    QVERIFY(!QFileInfo::exists(path("x.png")));
    QVERIFY(logBytes().isEmpty());

    // A password on the command line is read by every user: warned about, and --help shows none.
    const Run help = admin({QStringLiteral("--help")});
    QVERIFY(!help.out.contains(QLatin1String(":kennwort@")));
    QVERIFY(help.out.contains(QLatin1String("~/.pgpass")));
    QVERIFY(help.out.contains(QLatin1String("PGPASSFILE")));
    const ComputerConfig withPassword = ComputerConfig::load(
            {QStringLiteral("--config=") + path("kassotyp.ini"),
             QStringLiteral("--store=postgresql://kasse:geheim@server/kassotyp")});
    QVERIFY(withPassword.problems.join(u' ').contains(QLatin1String("Prozessliste")));
    QVERIFY(!withPassword.problems.join(u' ').contains(QLatin1String("geheim")));
}

// An unknown --printer= printed into a spool file, and the audit said "ok"; an unmapped COM port
// did the same.
void TestHostileInput::namedButMissingPrinterOrPortIsAFault()
{
    const Run run = print({QStringLiteral("--type=13"), QStringLiteral("--printer=GibtEsNicht")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("GibtEsNicht")), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(path("spool")) || QDir(path("spool")).isEmpty());
    const QByteArray log = logBytes();
    QVERIFY2(log.contains("aktion=testdruck ergebnis=fehler") && !log.contains("ergebnis=ok"),
             log.constData());

    ComputerConfig config = m_installation->config();
    config.spoolFolder = path("spool");
    config.printerDevice = QStringLiteral("COM3");
    PrintJob job;
    job.mode = QStringLiteral("T");
    const OutputResult sent = PrintOutput(config).printText(job, {});
    QVERIFY(!sent.ok);
    QVERIFY2(sent.error.contains(QLatin1String("COM3")), qPrintable(sent.error));
    QVERIFY(!QFileInfo::exists(path("spool")) || QDir(path("spool")).isEmpty());
}

// A full disk was "disk I/O error" or "Unknown error"; a failed backup left its partial file and
// journal behind, and the next backup was refused for them.
void TestHostileInput::fullDiskIsNamedAndLeavesNothingBehind()
{
    if (!isRoot())
        QSKIP("Nicht als root: ein kleines tmpfs kann nicht eingehängt werden.");
    m_mount = path("voll");
    QDir().mkpath(m_mount);
    if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("tmpfs lässt sich hier nicht einhängen (kein Recht im Container).");
    const QString target = m_mount + QStringLiteral("/sicherung.sqlite");
    if (!m_installation->storeLocation().startsWith(QLatin1String("postgres"))) {
        const Run backup = admin({QStringLiteral("backup"), target});
        QCOMPARE(backup.exitCode, 1);
        QVERIFY2(backup.err.contains(QLatin1String("kein Platz mehr frei")),
                 qPrintable(backup.err));
        QCOMPARE(QDir(m_mount).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    const Run exported = admin({QStringLiteral("export"), QStringLiteral("--all"),
                                QStringLiteral("--output=") + m_mount + QStringLiteral("/a.json")});
    QCOMPARE(exported.exitCode, 1);
    QVERIFY2(exported.err.contains(QLatin1String("kein Platz mehr frei")),
             qPrintable(exported.err));
    QCOMPARE(QDir(m_mount).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A log line that half fits stays without its line break: the next one starts a line.
    QFile cut(m_mount + QStringLiteral("/kassotyp.log"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write("abgeschnitten");
    cut.close();
    QFile filler(m_mount + QStringLiteral("/fueller"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
    }
    filler.close();
    const LogFile log(m_mount + QStringLiteral("/kassotyp.log"));
    // Longer than the room left in the file's last page: cut off by the full disk.
    const QString problem = log.append(QString(5000, u'a'));
    QVERIFY2(problem.contains(QLatin1String("kein Platz mehr frei")), qPrintable(problem));
    QVERIFY(filler.remove());
    QVERIFY(log.append(QStringLiteral("zweite")).isEmpty());
    QFile written(m_mount + QStringLiteral("/kassotyp.log"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray lines = written.readAll();
    QVERIFY2(lines.startsWith("abgeschnitten\naaa") && lines.endsWith("aaa\nzweite\n")
                     && lines.count('\n') == 3,
             lines.left(40).constData());
}

// A CUPS server that accepts and never answers held a print for ever; one that never accepts
// took 90 s and was then called a missing queue.
void TestHostileInput::cupsServerThatNeverAnswersIsGivenUp()
{
    using SetServer = void (*)(const char *);
    const auto setServer = reinterpret_cast<SetServer>(
            QLibrary::resolve(QStringLiteral("cups"), 2, "cupsSetServer"));
    if (!setServer)
        QSKIP("libcups2 fehlt.");
    LinkOptions options;
    options.connectTimeoutMs = 1000;
    options.writeTimeoutMs = 1000;
    for (const bool full : {false, true}) {
        const Listener listener(full);
        setServer(QByteArray("127.0.0.1:" + QByteArray::number(listener.port)).constData());
        QElapsedTimer timer;
        timer.start();
        const OutputResult r = DeviceLink::send(QStringLiteral("cups:kasse"), "\x1B@", options);
        QVERIFY(!r.ok);
        QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(r.error.contains(QLatin1String("nicht erreichbar"))
                         || r.error.contains(QLatin1String("nicht rechtzeitig")),
                 qPrintable(r.error));
    }
    setServer(nullptr);
}

void TestHostileInput::importChecksMeaningAndNamesEachFault_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");
    QTest::newRow("rate of 0") << R"("units_per_currency1": [-0-9.e+]+)"
                               << R"("units_per_currency1": 0)"
                               << "Kurs 0";
    QTest::newRow("workstation -1") << R"("rnr": 3,)"
                                    << R"("rnr": -1,)"
                                    << "Rechnernummer -1";
    QTest::newRow("unknown workstation type") << R"("rtyp": 3\b)"
                                              << R"("rtyp": 99)"
                                              << "Rechnertyp 99";
    QTest::newRow("empty section identifier") << R"("kennung": "BONKOPF")"
                                              << R"("kennung": "")"
                                              << "keine Abschnittskennung";
    QTest::newRow("NUL in a section identifier") << R"("kennung": "BONKOPF")"
                                                 << R"("kennung": "BON\u0000")"
                                                 << "Steuerzeichen";
    QTest::newRow("logo that is no picture") << R"("picture": ")"
                                             << R"("picture": "AAAA)"
                                             << "kein lesbares Bild";
}

// A rate of 0 stopped the designer and every print on a shared store; PostgreSQL refused in
// English what SQLite took; a record twice counted as two new ones.
void TestHostileInput::importChecksMeaningAndNamesEachFault()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, message);
    const auto exportTo = [&](const char *name) {
        const Run run = admin({QStringLiteral("export"), QStringLiteral("--all"),
                               QStringLiteral("--output=") + path(name)});
        QFile file(path(name));
        return run.exitCode == 0 && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = exportTo("a.json");
    QVERIFY(!before.isEmpty());
    QString changed = QString::fromUtf8(before);
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(changed);
    QVERIFY2(match.hasMatch(), qPrintable(pattern));
    changed.replace(match.capturedStart(), match.capturedLength(), replacement);
    // Besides, the first workstation twice.
    const qsizetype first = changed.indexOf(QLatin1String("\"workstations\": [\n")) + 18;
    const qsizetype end = changed.indexOf(u'}', first) + 1;
    changed.insert(first, changed.mid(first, end - first) + QStringLiteral(",\n"));
    QFile broken(path("b.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(changed.toUtf8());
    broken.close();

    const Run run = admin({QStringLiteral("import"), path("b.json")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("derselbe Schlüssel")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QLatin1String("2 Fehler")), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QLatin1String(".;")), qPrintable(run.err));
    QCOMPARE(exportTo("c.json"), before);
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
