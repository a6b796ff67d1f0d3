#include "core/store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/socket.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <pthread.h>
#include <sched.h>
#endif

namespace {

// Every writer of a PostgreSQL store takes this transaction lock first, so that writes follow
// one another as on SQLite (BEGIN IMMEDIATE): a setup or a copy over many records sees no record
// change under it, and two writers never deadlock over records taken in different orders.
constexpr qint64 WriteLockId = 0x4b415353'4f545950;

// The size SQLite's write-ahead log is cut back to when it starts anew after a checkpoint.
constexpr qint64 LogSizeLimit = 4 * 1024 * 1024;

// How often a transaction that collided with another program's is run before giving up.
constexpr int WriteAttempts = 8;

QString describe(const QSqlError &e)
{
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    return text.trimmed();
}

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kassotyp-store-%1").arg(++counter);
}

// Root passes every access check: a file or folder that nobody may write counts as read-only
// for root as well, as its owner meant.
bool writableByAnyone(const QFileInfo &info)
{
    return info.isWritable()
           && (info.permissions()
               & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// Bounds every PostgreSQL call from outside the waiting thread. A server that stops answering
// (a stopped or swapped-out process, a firewall that drops the packets) would otherwise hold
// the window for as long as the connection lives, keepalives and the statement timeout
// notwithstanding. When a call is not back in time its socket is shut down: the client library
// returns with an error, and the store connects anew at the next use.
class CallWatchdog
{
public:
    static CallWatchdog &instance()
    {
        static CallWatchdog watchdog;
        return watchdog;
    }

    // How long a call on the connection of this socket may take.
    void setLimit(int socket, int ms)
    {
        const std::lock_guard lock(m_mutex);
        m_limits[socket] = ms;
    }
    // False when the socket has no limit (not a connection of a store).
    bool arm(int socket)
    {
        const std::lock_guard lock(m_mutex);
        const auto limit = m_limits.find(socket);
        if (limit == m_limits.end())
            return false;
        m_deadlines[socket] = Clock::now() + std::chrono::milliseconds(limit->second);
        return true;
    }
    void disarm(int socket)
    {
        const std::lock_guard lock(m_mutex);
        m_deadlines.erase(socket);
    }

private:
    using Clock = std::chrono::steady_clock;
    // Checked four times a second: no waking of the thread on every call.
    static constexpr std::chrono::milliseconds Tick{250};

    CallWatchdog()
        : m_thread([this] { run(); })
    {
    }
    ~CallWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, Tick);
            const Clock::time_point now = Clock::now();
            for (auto it = m_deadlines.begin(); it != m_deadlines.end();) {
                if (it->second <= now) {
                    ::shutdown(it->first, SHUT_RDWR);
                    it = m_deadlines.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, Clock::time_point> m_deadlines;
    std::map<int, int> m_limits;
    bool m_stop = false;
    std::thread m_thread;
};

// The socket of a PostgreSQL connection; -1 for any other.
int postgresSocket(const QSqlDriver *driver)
{
    // Asked on every statement: the driver's kind settles it before any handle is looked at.
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return -1;
    const QVariant handle = driver->handle();
    // Qt names the type after libpq's struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0
            && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return -1;
    // libpq is not linked: the PostgreSQL driver loads it, and only stores on a server need it.
    static const auto socketOf = reinterpret_cast<decltype(&PQsocket)>(
            QLibrary::resolve(QStringLiteral("pq"), 5, "PQsocket"));
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    return connection && socketOf ? socketOf(connection) : -1;
}

template<typename Call>
bool bounded(const QSqlDriver *driver, Call call)
{
    const int socket = postgresSocket(driver);
    if (socket < 0 || !CallWatchdog::instance().arm(socket))
        return call();
    const bool ok = call();
    CallWatchdog::instance().disarm(socket);
    return ok;
}

// Error codes: PostgreSQL's SQLSTATE, SQLite's primary result code.
[[noreturn]] void throwStatementError(const QSqlError &e, const QString &what)
{
    const QString code = e.nativeErrorCode();
    const QString detail = describe(e);
    if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
        throw StoreConflictError(
                QStringLiteral("Der Schreibvorgang beim %1 ist mit dem eines anderen Programms "
                               "zusammengestoßen: %2")
                        .arg(what, detail));
    if (code == QLatin1String("5") || code == QLatin1String("55P03"))
        throw StoreError(QStringLiteral("Der Datenspeicher ist zu lange von einem anderen "
                                        "Programm belegt; beim %1 wurde nichts gespeichert. "
                                        "Bitte erneut versuchen. (%2)")
                                 .arg(what, detail));
    // The statement timeout: a server that is overloaded, or waits on something itself.
    if (code == QLatin1String("57014"))
        throw StoreError(QStringLiteral("Der Datenspeicher hat nicht rechtzeitig geantwortet; "
                                        "beim %1 wurde nichts gespeichert. Bitte erneut "
                                        "versuchen. (%2)")
                                 .arg(what, detail));
    if (code == QLatin1String("8") || code == QLatin1String("25006")
        || code == QLatin1String("42501"))
        throw StoreError(QStringLiteral("Der Datenspeicher ist schreibgeschützt; beim %1 wurde "
                                        "nichts gespeichert. (%2)")
                                 .arg(what, detail));
    throw StoreError(QStringLiteral("Fehler im Datenspeicher beim %1: %2").arg(what, detail));
}

} // namespace

// The connection a running check of the file works on, so that closing the store stops it.
struct FileCheckState
{
    std::mutex mutex;
    sqlite3 *connection = nullptr;
    bool stopped = false;
};

StoreLocation StoreLocation::parse(const QString &text)
{
    StoreLocation loc;
    const QString trimmed = text.trimmed();
    const qsizetype scheme = trimmed.indexOf(QLatin1String("://"));
    const QString name = scheme > 0 ? trimmed.left(scheme) : QString();
    if (name != QLatin1String("postgresql") && name != QLatin1String("postgres")) {
        loc.driver = QStringLiteral("QSQLITE");
        loc.databaseName = trimmed;
        return loc;
    }
    loc.driver = QStringLiteral("QPSQL");
    // Split by hand rather than as a general URL: a password with an unescaped "/", "?" or
    // "#" must neither end up in the host or database name, where messages would show it,
    // nor leave the rest unreadable. The user part ends at the last "@".
    QString rest = trimmed.mid(scheme + 3);
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        const QString userInfo = rest.left(at);
        const qsizetype colon = userInfo.indexOf(u':');
        loc.user = QUrl::fromPercentEncoding(userInfo.left(colon).toUtf8());
        if (colon >= 0)
            loc.password = QUrl::fromPercentEncoding(userInfo.mid(colon + 1).toUtf8());
        rest = rest.mid(at + 1);
    }
    const qsizetype queryStart = rest.indexOf(u'?');
    const QString query = queryStart >= 0 ? rest.mid(queryStart + 1) : QString();
    rest = rest.left(queryStart);
    const qsizetype slash = rest.indexOf(u'/');
    const QString hostPort = rest.left(slash);
    loc.databaseName =
            slash >= 0 ? QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8()) : QString();
    const QUrl server(QStringLiteral("postgresql://") + hostPort);
    loc.host = server.host();
    loc.port = server.port(-1);
    if (!server.isValid() || (!hostPort.isEmpty() && loc.host.isEmpty())
        || loc.databaseName.contains(u'/'))
        loc.problem = QStringLiteral("Die Adresse des Datenspeichers ist ungültig (Benutzer "
                                     "\"%1\", Rechner \"%2\", Datenbank \"%3\"). Erwartet wird "
                                     "postgresql://BENUTZER:KENNWORT@RECHNER:PORT/DATENBANK; "
                                     "Sonderzeichen im Kennwort als %XX schreiben oder das "
                                     "Kennwort in ~/.pgpass ablegen.")
                              .arg(loc.user, hostPort.section(u':', 0, 0), loc.databaseName);
    QStringList options;
    for (const auto &[key, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
        options << key + u'=' + value;
    loc.options = options.join(u';');
    return loc;
}

QString StoreLocation::displayName() const
{
    if (isSqlite())
        return QDir::toNativeSeparators(databaseName);
    return QStringLiteral("postgresql://%1@%2/%3")
            .arg(user, host.isEmpty() ? QStringLiteral("localhost") : host, databaseName);
}

Store::Store(const StoreLocation &location, Access access)
    : m_location(location)
    , m_connectionName(nextConnectionName())
    , m_access(access)
    , m_existingOnly(access == Access::ReadExisting)
{
}

Store::~Store()
{
    if (m_checkState) {
        // A program closed soon after its start does not wait for the end of the check.
        const std::lock_guard lock(m_checkState->mutex);
        m_checkState->stopped = true;
        if (m_checkState->connection)
            sqlite3_interrupt(m_checkState->connection);
    }
    if (m_check.valid())
        m_check.wait();
    m_reused.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Store> Store::open(const StoreLocation &location, Access access, FileCheck check)
{
    std::unique_ptr<Store> store(new Store(location, access));
    store->m_checkHeld = check == FileCheck::WhenAsked;
    store->attach();
    return store;
}

bool Store::fileCheckPending() const
{
    return m_checkPending
           || (m_check.valid()
               && m_check.wait_for(std::chrono::seconds(0)) != std::future_status::ready);
}

void Store::beginFileCheck()
{
    m_checkHeld = false;
    if (m_checkPending)
        startFileCheck();
}

void Store::attach()
{
    m_attaching = true;
    try {
        connect();
        if (isSqlite()) {
            m_file = fileState(m_location.databaseName);
            startFileCheck();
        }
        migrate();
    } catch (...) {
        // A closed connection makes the next use try again instead of working on a store that
        // failed its checks.
        m_reused.clear();
        database().close();
        m_attaching = false;
        throw;
    }
    m_attaching = false;
}

Store::FileState Store::fileState(const QString &path)
{
    FileState state;
#ifdef Q_OS_UNIX
    // The check runs before every write, so it asks the system directly: two stats and two
    // access checks.
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat st, dir;
    if (::stat(file.constData(), &st) != 0)
        return state;
    state.exists = true;
    state.device = quint64(st.st_dev);
    state.inode = quint64(st.st_ino);
    // Root passes every access check: a file or folder that nobody may write counts as
    // read-only for root as well, as its owner meant. WAL needs to create files beside the
    // database, so a read-only folder makes the store read-only too.
    constexpr mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    state.writable = (st.st_mode & anyWrite) && ::access(file.constData(), W_OK) == 0
                     && ::stat(folder.constData(), &dir) == 0 && (dir.st_mode & anyWrite)
                     && ::access(folder.constData(), W_OK) == 0;
#else
    const QFileInfo file(path);
    state.exists = file.exists();
    if (state.exists)
        state.writable = writableByAnyone(file) && writableByAnyone(QFileInfo(file.absolutePath()));
#endif
    return state;
}

bool Store::sameFile(const QString &path, const FileState &known)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return !known.exists;
    return known.exists && known.device == quint64(st.st_dev) && known.inode == quint64(st.st_ino);
#else
    return fileState(path) == known;
#endif
}

QSqlDatabase Store::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Store::connect()
{
    if (!m_location.problem.isEmpty())
        throw StoreError(m_location.problem);
    if (!QSqlDatabase::isDriverAvailable(m_location.driver))
        throw StoreError(QStringLiteral("Der Datenbanktreiber %1 ist auf diesem Rechner nicht "
                                        "installiert; der Datenspeicher %2 kann nicht geöffnet "
                                        "werden.")
                                 .arg(m_location.driver, m_location.displayName()));

    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                              ? QSqlDatabase::database(m_connectionName, false)
                              : QSqlDatabase::addDatabase(m_location.driver, m_connectionName);
    m_reused.clear(); // prepared on the connection that is closed now
    if (db.isOpen())
        db.close();
    db.setDatabaseName(m_location.databaseName);

    if (m_location.isSqlite()) {
        const QFileInfo file(m_location.databaseName);
        if (m_location.databaseName.isEmpty())
            throw StoreError(QStringLiteral("Es ist kein Datenspeicher angegeben."));
        if (file.exists() && file.isDir())
            throw StoreError(QStringLiteral("Der Datenspeicher %1 ist ein Ordner, keine "
                                            "Datenbankdatei.")
                                     .arg(m_location.displayName()));
        if (!file.exists() && m_existingOnly)
            throw StoreError(QStringLiteral("Der Datenspeicher %1 existiert nicht.")
                                     .arg(m_location.displayName()));
        if (!file.exists() && !QDir().mkpath(file.absolutePath()))
            throw StoreError(QStringLiteral("Der Ordner %1 für den Datenspeicher kann nicht "
                                            "angelegt werden.")
                                     .arg(QDir::toNativeSeparators(file.absolutePath())));
        m_readOnly = file.exists() ? !fileState(m_location.databaseName).writable
                                   : !writableByAnyone(QFileInfo(file.absolutePath()));
        m_readOnly = m_readOnly || m_access == Access::ReadExisting || !m_damage.isEmpty();
        if (!file.exists() && m_readOnly)
            throw StoreError(QStringLiteral("Im Ordner %1 darf kein Datenspeicher angelegt "
                                            "werden (schreibgeschützt).")
                                     .arg(QDir::toNativeSeparators(file.absolutePath())));
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_location.timeoutMs);
        if (m_readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
    } else {
        db.setHostName(m_location.host);
        if (m_location.port > 0)
            db.setPort(m_location.port);
        db.setUserName(m_location.user);
        db.setPassword(m_location.password);
        // A server that does not answer must not freeze the program: connecting is bounded,
        // keepalives find a connection whose server or network has gone, and unacknowledged
        // data gives up after the store's time limit. Options of the URL win.
        QStringList options{QStringLiteral("connect_timeout=%1")
                                    .arg(qBound(2, m_location.timeoutMs / 1000, 10)),
                            QStringLiteral("keepalives=1"),
                            QStringLiteral("keepalives_idle=5"),
                            QStringLiteral("keepalives_interval=2"),
                            QStringLiteral("keepalives_count=3"),
                            QStringLiteral("tcp_user_timeout=%1").arg(m_location.timeoutMs)};
        if (!m_location.options.isEmpty())
            options << m_location.options;
        db.setConnectOptions(options.join(u';'));
    }

    if (!db.open())
        throw StoreError(QStringLiteral("Der Datenspeicher %1 kann nicht geöffnet werden: %2")
                                 .arg(m_location.displayName(), describe(db.lastError())));

    if (m_location.isSqlite()) {
        // Reading the catalogue is the first access to the file's content: a file that is
        // not a database fails here and not somewhere in the middle of the program.
        {
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                throw StoreError(
                        QStringLiteral("Die Datei %1 ist keine Datenbank des Layoutdesigners: %2")
                                .arg(m_location.displayName(), describe(probe.lastError())));
        }
    } else {
        // Waiting for another program's write is bounded as SQLite's busy timeout is, and so is
        // every statement.
        execSql(QStringLiteral("SET lock_timeout = %1").arg(m_location.timeoutMs),
                QStringLiteral("Einrichten der Verbindung"));
        execSql(QStringLiteral("SET statement_timeout = %1").arg(m_location.timeoutMs),
                QStringLiteral("Einrichten der Verbindung"));
        // The server ends a statement after the time limit; a server that cannot even do that
        // any more gets a few seconds for it, then the connection is cut from this side.
        const int socket = postgresSocket(db.driver());
        if (socket >= 0)
            CallWatchdog::instance().setLimit(socket, m_location.timeoutMs + 3000);
        if (m_access == Access::ReadExisting)
            execSql(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"),
                    QStringLiteral("Einrichten der Verbindung"));
    }
}

namespace {

struct Migration
{
    int version;
    QStringList statements;
};

QList<Migration> migrations(const QString &blob)
{
    return {
            {1,
             {
                     QStringLiteral(
                             "CREATE TABLE layout_records (kennung TEXT NOT NULL, rnr INTEGER "
                             "NOT NULL, printer_key TEXT NOT NULL, filler TEXT NOT NULL "
                             "DEFAULT '', blob %1 NOT NULL, PRIMARY KEY (kennung, rnr, "
                             "printer_key))")
                             .arg(blob),
                     QStringLiteral("CREATE INDEX layout_records_by_rnr ON layout_records (rnr, "
                                    "printer_key)"),
                     QStringLiteral("CREATE TABLE form_store (sprache TEXT NOT NULL, programm TEXT "
                                    "NOT NULL, maske TEXT NOT NULL, index_name TEXT NOT NULL, "
                                    "local_scope INTEGER NOT NULL, items %1 NOT NULL, PRIMARY KEY "
                                    "(sprache, programm, maske, index_name, local_scope))")
                             .arg(blob),
                     QStringLiteral("CREATE TABLE parameters (param_key TEXT NOT NULL, rnr INTEGER "
                                    "NOT NULL, value TEXT NOT NULL, PRIMARY KEY (param_key, rnr))"),
                     QStringLiteral("CREATE TABLE workstations (rnr INTEGER PRIMARY KEY, rtyp "
                                    "INTEGER NOT NULL, name TEXT NOT NULL)"),
                     QStringLiteral("CREATE TABLE user_rights (user_name TEXT NOT NULL, "
                                    "right_group INTEGER NOT NULL, right_function INTEGER NOT "
                                    "NULL, PRIMARY KEY (user_name, right_group, right_function))"),
                     QStringLiteral("CREATE TABLE logos (kennung1 TEXT NOT NULL, kennung2 TEXT NOT "
                                    "NULL, logo_name TEXT NOT NULL, fil_rech INTEGER NOT NULL, "
                                    "picture %1 NOT NULL, width INTEGER NOT NULL, height INTEGER "
                                    "NOT NULL, booking_rnr INTEGER NOT NULL, booking_lfdnr INTEGER "
                                    "NOT NULL, PRIMARY KEY (kennung1, kennung2, logo_name, "
                                    "fil_rech))")
                             .arg(blob),
                     QStringLiteral("CREATE TABLE booking_counter (rnr INTEGER PRIMARY KEY, lfdnr "
                                    "INTEGER NOT NULL)"),
                     QStringLiteral("CREATE TABLE currency_rates (currency TEXT PRIMARY KEY, "
                                    "units_per_currency1 DOUBLE PRECISION NOT NULL)"),
             }},
            // The records of one workstation lie side by side in the key: setting up or
            // copying a workstation then writes a few adjacent pages of the key instead of
            // one page per record identifier. Lookups give all key columns, so any order
            // serves them.
            {2,
             {
                     QStringLiteral("CREATE TABLE layout_records_2 (kennung TEXT NOT NULL, rnr "
                                    "INTEGER NOT NULL, printer_key TEXT NOT NULL, filler TEXT NOT "
                                    "NULL DEFAULT '', blob %1 NOT NULL, CONSTRAINT "
                                    "layout_records_key PRIMARY KEY (rnr, printer_key, kennung))")
                             .arg(blob),
                     QStringLiteral("INSERT INTO layout_records_2 (kennung, rnr, printer_key, "
                                    "filler, blob) SELECT kennung, rnr, printer_key, filler, blob "
                                    "FROM layout_records"),
                     QStringLiteral("DROP TABLE layout_records"),
                     QStringLiteral("ALTER TABLE layout_records_2 RENAME TO layout_records"),
                     QStringLiteral("CREATE TABLE parameters_2 (param_key TEXT NOT NULL, rnr "
                                    "INTEGER NOT NULL, value TEXT NOT NULL, CONSTRAINT "
                                    "parameters_key PRIMARY KEY (rnr, param_key))"),
                     QStringLiteral("INSERT INTO parameters_2 (param_key, rnr, value) SELECT "
                                    "param_key, rnr, value FROM parameters"),
                     QStringLiteral("DROP TABLE parameters"),
                     QStringLiteral("ALTER TABLE parameters_2 RENAME TO parameters"),
             }},
    };
}

// The tables of the current schema with their columns, for the integrity check.
const QList<std::pair<QString, QString>> &expectedTables()
{
    static const QList<std::pair<QString, QString>> tables = {
            {QStringLiteral("schema_info"), QStringLiteral("id, version")},
            {QStringLiteral("layout_records"),
             QStringLiteral("kennung, rnr, printer_key, filler, blob")},
            {QStringLiteral("form_store"),
             QStringLiteral("sprache, programm, maske, index_name, local_scope, items")},
            {QStringLiteral("parameters"), QStringLiteral("param_key, rnr, value")},
            {QStringLiteral("workstations"), QStringLiteral("rnr, rtyp, name")},
            {QStringLiteral("user_rights"),
             QStringLiteral("user_name, right_group, right_function")},
            {QStringLiteral("logos"),
             QStringLiteral("kennung1, kennung2, logo_name, fil_rech, picture, width, height, "
                            "booking_rnr, booking_lfdnr")},
            {QStringLiteral("booking_counter"), QStringLiteral("rnr, lfdnr")},
            {QStringLiteral("currency_rates"), QStringLiteral("currency, units_per_currency1")},
    };
    return tables;
}

} // namespace

QStringList Store::tables()
{
    if (isSqlite())
        return database().tables();
    // Only the schema this connection works in: a shared database may hold others.
    QSqlQuery q = prepare(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                         "table_schema = current_schema()"));
    exec(q, QStringLiteral("Lesen der Tabellenliste"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Store::readOnlyServer(bool fresh)
{
    // A standby server or a read-only user: reading works, writing is refused up front.
    QSqlQuery q = prepare(
            fresh ? QStringLiteral("SELECT current_setting('transaction_read_only') = 'on' OR NOT "
                                   "has_schema_privilege(current_schema(), 'CREATE')")
                  : QStringLiteral("SELECT current_setting('transaction_read_only') = 'on' OR NOT "
                                   "has_table_privilege('layout_records', 'INSERT, UPDATE')"));
    exec(q, QStringLiteral("Prüfen der Schreibrechte"));
    return q.next() && q.value(0).toBool();
}

void Store::migrate()
{
    const QStringList present = tables();
    const bool fresh = !present.contains(QLatin1String("schema_info"));
    if (fresh && !present.isEmpty())
        throw StoreError(QStringLiteral("Die Datenbank %1 gehört nicht zum Layoutdesigner: sie "
                                        "enthält fremde Tabellen.")
                                 .arg(m_location.displayName()));
    if (!isSqlite())
        m_readOnly = readOnlyServer(fresh) || m_access == Access::ReadExisting;
    if (fresh && m_existingOnly)
        throw StoreError(QStringLiteral("Der Datenspeicher %1 ist leer: er enthält keine "
                                        "Layouts des Layoutdesigners.")
                                 .arg(m_location.displayName()));
    if (fresh && m_readOnly)
        throw StoreError(QStringLiteral("Der Datenspeicher %1 ist leer und schreibgeschützt; er "
                                        "kann nicht eingerichtet werden.")
                                 .arg(m_location.displayName()));

    const int current = fresh ? 0 : schemaVersion();
    if (current > SchemaVersion)
        throw StoreError(QStringLiteral("Der Datenspeicher %1 wurde von einer neueren "
                                        "Programmversion angelegt (Schema %2, dieses Programm "
                                        "kennt %3).")
                                 .arg(m_location.displayName())
                                 .arg(current)
                                 .arg(SchemaVersion));
    // Only a file known to be ours is switched to write-ahead logging: the journal mode is
    // kept in the file itself.
    if (isSqlite() && !m_readOnly) {
        execSql(QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("WAL einschalten"));
        execSql(QStringLiteral("PRAGMA synchronous=FULL"),
                QStringLiteral("Schreibsicherheit einstellen"));
        // A log that grew during a large write is cut back to this size when it starts anew.
        execSql(QStringLiteral("PRAGMA journal_size_limit=%1").arg(LogSizeLimit),
                QStringLiteral("Größe des Schreibprotokolls begrenzen"));
    }
    if (current == SchemaVersion)
        return;
    if (m_readOnly)
        throw StoreError(QStringLiteral("Der Datenspeicher %1 muss aktualisiert werden, ist aber "
                                        "schreibgeschützt.")
                                 .arg(m_location.displayName()));
    write([&] { applyMigrations(); });
}

void Store::applyMigrations()
{
    // Another program may have created or updated the schema while this one waited for its
    // write transaction.
    const bool fresh = !tables().contains(QLatin1String("schema_info"));
    const int current = fresh ? 0 : schemaVersion();
    if (current >= SchemaVersion)
        return;
    if (fresh)
        execSql(QStringLiteral("CREATE TABLE schema_info (id INTEGER PRIMARY KEY, version "
                               "INTEGER NOT NULL)"),
                QStringLiteral("Schema anlegen"));
    const QString blob = isSqlite() ? QStringLiteral("BLOB") : QStringLiteral("BYTEA");
    for (const Migration &m : migrations(blob)) {
        if (m.version <= current)
            continue;
        for (QString sql : m.statements) {
            // Keys compare and sort byte by byte on both drivers, whatever the server's locale.
            if (!isSqlite())
                sql.replace(QLatin1String(" TEXT"), QLatin1String(" TEXT COLLATE \"C\""));
            execSql(sql, QStringLiteral("Anlegen des Schemas Version %1").arg(m.version));
        }
    }
    QSqlQuery q = prepare(
            QStringLiteral("INSERT INTO schema_info (id, version) VALUES (1, ?) ON CONFLICT (id) "
                           "DO UPDATE SET version = excluded.version"));
    q.addBindValue(SchemaVersion);
    exec(q, QStringLiteral("Schreiben der Schemaversion"));
}

int Store::schemaVersion()
{
    QSqlQuery q = prepare(QStringLiteral("SELECT version FROM schema_info WHERE id = 1"));
    exec(q, QStringLiteral("Lesen der Schemaversion"));
    return q.next() ? q.value(0).toInt() : 0;
}

void Store::requireWritable() const
{
    if (!m_damage.isEmpty())
        throw StoreError(m_damage);
    if (m_readOnly)
        throw StoreError(QStringLiteral("Der Datenspeicher %1 ist schreibgeschützt; die Änderung "
                                        "wurde nicht gespeichert.")
                                 .arg(m_location.displayName()));
}

bool Store::connectionAlive()
{
    if (!database().isOpen())
        return false;
    QSqlQuery q(database());
    return bounded(q.driver(), [&] { return q.exec(QStringLiteral("SELECT 1")); });
}

void Store::ensureUsable(Purpose purpose)
{
    if (m_attaching)
        return;
    if (!isSqlite()) {
        // The last attempt to connect again failed; this use tries once more.
        if (!database().isOpen())
            attach();
        return;
    }
    if (m_location.databaseName == QLatin1String(":memory:"))
        return;
    // Reads only need the same file; one stat settles that without the permission checks.
    if (purpose == Purpose::Read && sameFile(m_location.databaseName, m_file)
        && database().isOpen())
        return;
    const FileState now = fileState(m_location.databaseName);
    if (now == m_file && database().isOpen())
        return;
    if (!now.exists)
        throw StoreError(QStringLiteral("Der Datenspeicher %1 ist nicht mehr vorhanden "
                                        "(gelöscht, verschoben oder das Laufwerk ist nicht "
                                        "erreichbar); es wurde nichts gespeichert.")
                                 .arg(m_location.displayName()));
    if (m_refused.exists && sameFile(m_location.databaseName, m_refused))
        throw StoreError(m_refusal);
    if (m_file.exists && (now.device != m_file.device || now.inode != m_file.inode))
        changeToReplacedFile();
    // Its permissions changed: this connection could write where it must not. Opening it again
    // settles that.
    attach();
}

void Store::changeToReplacedFile()
{
    const QString replaced =
            QStringLiteral("Der Datenspeicher %1 wurde während der Arbeit durch eine andere Datei "
                           "ersetzt (etwa eine zurückgespielte Sicherung); dieser Vorgang wurde "
                           "nicht ausgeführt und nichts gespeichert.")
                    .arg(m_location.displayName());
    // This connection's write-ahead log lies beside the path, under the name the new file's log
    // would have: emptied into the old file first, it can never be applied to the new one.
    if (database().isOpen()) {
        QSqlQuery q(database());
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    m_reused.clear();
    database().close();
    // The new file is used only when it is a store of this program already.
    const bool existingOnly = m_existingOnly;
    m_existingOnly = true;
    try {
        attach();
    } catch (const StoreError &e) {
        m_existingOnly = existingOnly;
        m_refused = fileState(m_location.databaseName);
        m_refusal = QStringLiteral("%1 Die neue Datei wird nicht verwendet: %2")
                            .arg(replaced, e.text());
        throw StoreError(m_refusal);
    }
    m_existingOnly = existingOnly;
    m_refused = {};
    throw StoreError(replaced
                     + (damage().isEmpty() ? QStringLiteral(" Ab jetzt wird die neue Datei "
                                                            "verwendet.")
                                           : QStringLiteral(" ") + m_damage));
}

namespace {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// SQLite's check of the file's pages and trees, on a connection of its own so that it can run
// beside the program's work; the findings, empty when the file is sound.
QStringList checkSqliteFile(const QString &path, const QString &connectOptions,
                            const std::shared_ptr<FileCheckState> &state)
{
#ifdef Q_OS_LINUX
    // The check yields the processor to the program's own work: it only has to be done before
    // the first write, which is seldom in the first seconds.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
    const QString name = nextConnectionName() + QStringLiteral("-check");
    QStringList findings;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(connectOptions);
        bool opened = db.open();
        {
            const std::lock_guard lock(state->mutex);
            opened = opened && !state->stopped;
            state->connection = opened ? sqliteHandle(db) : nullptr;
        }
        QSqlQuery q(db);
        const bool sound = opened && q.exec(QStringLiteral("PRAGMA quick_check(5)")) && q.next()
                           && q.value(0).toString() == QLatin1String("ok");
        if (!sound) {
            if (db.lastError().isValid())
                findings << describe(db.lastError());
            if (q.lastError().isValid())
                findings << describe(q.lastError());
            while (q.isValid()) {
                findings << q.value(0).toString();
                q.next();
            }
        }
        {
            const std::lock_guard lock(state->mutex);
            state->connection = nullptr;
        }
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return findings;
}

} // namespace

void Store::startFileCheck()
{
    // A check of a file replaced meanwhile belongs to the old file: its findings count first.
    m_checkPending = false;
    settleFileCheck();
    // A store opened only for reading is never written, which is what the check protects.
    if (!m_damage.isEmpty() || m_access == Access::ReadExisting
        || m_location.databaseName == QLatin1String(":memory:"))
        return;
    if (m_checkHeld) {
        m_checkPending = true;
        return;
    }
    // On a store of hundreds of thousands of records the check takes longer than the whole
    // start of the program; it runs beside it, and the first write waits for its end.
    m_checkState = std::make_shared<FileCheckState>();
    m_check = std::async(std::launch::async, checkSqliteFile, m_location.databaseName,
                         database().connectOptions(), m_checkState);
}

void Store::settleFileCheck()
{
    if (m_checkPending) {
        m_checkPending = false;
        m_checkHeld = false;
        startFileCheck();
    }
    if (!m_check.valid())
        return;
    const QStringList findings = m_check.get();
    if (findings.isEmpty())
        return;
    // A damaged tree is never written: whatever a write touched there could be lost.
    m_damage = QStringLiteral("Die Prüfung des Datenspeichers %1 hat Schäden gefunden; er wird "
                              "nur gelesen, nichts wird hineingeschrieben. Bitte eine Sicherung "
                              "zurückspielen. (%2)")
                       .arg(m_location.displayName(), findings.join(QStringLiteral("; ")));
    connect(); // read-only now
    m_file = fileState(m_location.databaseName);
}

const QString &Store::damage()
{
    settleFileCheck();
    return m_damage;
}

void Store::shrinkLog()
{
    if (!isSqlite() || m_readOnly || inTransaction() || !database().isOpen())
        return;
    // Writes of the size limit or less are taken back into the file by SQLite's own checkpoints
    // and leave a log of about the limit, which the next writes overwrite in place. Cutting that
    // one back as well would make each of them grow the file anew, which costs every small
    // setup after a checkpoint a second journal commit of the file system.
    if (QFileInfo(m_location.databaseName + QStringLiteral("-wal")).size() <= 2 * LogSizeLimit)
        return;
    // TRUNCATE waits (within the busy timeout) for readers of the log, which read briefly;
    // should it still give up, the size limit cuts the log back at the next write.
    QSqlQuery q(database());
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void Store::begin()
{
    settleFileCheck();
    ensureUsable();
    // A PostgreSQL session keeps the read-only default it started with: only a new connection
    // learns that the server takes writes again.
    if (!isSqlite() && m_readOnly && !m_attaching)
        attach();
    requireWritable();
    const QString sql = isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    QSqlQuery q(database());
    if (bounded(q.driver(), [&] { return q.exec(sql); }))
        return;
    const QSqlError error = q.lastError();
    q = QSqlQuery();
    // A PostgreSQL server restarted since the last statement: nothing has been written yet,
    // so connecting again and going on is safe.
    if (isSqlite() || m_attaching || connectionAlive())
        throwStatementError(error, QStringLiteral("Beginnen des Schreibvorgangs"));
    reconnectForWrite();
    execSql(sql, QStringLiteral("Beginnen des Schreibvorgangs"));
}

void Store::reconnectForWrite()
{
    try {
        attach();
    } catch (const StoreError &e) {
        throw StoreError(QStringLiteral("Die Verbindung zum Datenspeicher ist unterbrochen und "
                                        "nicht wiederherzustellen; die Änderung wurde nicht "
                                        "gespeichert. %1")
                                 .arg(e.text()));
    }
    requireWritable();
}

void Store::writeOnce(const std::function<void()> &fn)
{
    begin();
    m_transactionDepth = 1;
    try {
        // Sent as it stands, not prepared: a statement prepared for one use costs two more
        // round trips to the server (preparing and deallocating it).
        if (!isSqlite())
            execSql(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriteLockId),
                    QStringLiteral("Warten auf andere Schreibvorgänge"));
        fn();
        execSql(QStringLiteral("COMMIT"), QStringLiteral("Abschließen des Schreibvorgangs"));
        m_transactionDepth = 0;
        ++m_committedWrites;
    } catch (...) {
        m_transactionDepth = 0;
        QSqlQuery rollback(database());
        bounded(rollback.driver(), [&] { return rollback.exec(QStringLiteral("ROLLBACK")); });
        if (!isSqlite() && !connectionAlive())
            throw StoreError(QStringLiteral("Die Verbindung zum Datenspeicher %1 ist "
                                            "unterbrochen; die Änderung wurde nicht gespeichert. "
                                            "Beim nächsten Speichern wird neu verbunden.")
                                     .arg(m_location.displayName()));
        throw;
    }
}

void Store::write(const std::function<void()> &fn)
{
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        try {
            fn();
        } catch (...) {
            --m_transactionDepth;
            throw;
        }
        --m_transactionDepth;
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            writeOnce(fn);
            return;
        } catch (const StoreConflictError &) {
            if (attempt == WriteAttempts)
                throw;
            // Two programs retrying in step would collide again.
            QThread::msleep(QRandomGenerator::global()->bounded(5, 25) * attempt);
        }
    }
}

void Store::writeStatement(const QString &sql, const QVariantList &values,
                           const std::function<QString()> &describe)
{
    const auto run = [&](const QString &statement) {
        QSqlQuery &q = prepareReused(statement);
        for (const QVariant &value : values)
            q.addBindValue(value);
        exec(q, describe);
    };
    if (isSqlite() || m_transactionDepth > 0) {
        write([&] { run(sql); });
        return;
    }
    // The statement is its own transaction: the lock is taken while its first value is worked
    // out, before anything is written, and let go when it ends.
    const qsizetype first = sql.indexOf(u'?');
    Q_ASSERT(first >= 0);
    const QString locked =
            QString(sql).replace(first, 1,
                                 QStringLiteral("(SELECT CAST(? AS text) FROM (SELECT "
                                                "pg_advisory_xact_lock(%1)) AS write_lock)")
                                         .arg(WriteLockId));
    for (int attempt = 1;; ++attempt) {
        try {
            ensureUsable();
            // A session keeps the read-only default it started with (see begin()).
            if (m_readOnly && !m_attaching)
                attach();
            requireWritable();
            try {
                run(locked);
            } catch (const StoreConflictError &) {
                throw;
            } catch (const StoreError &) {
                // A server restarted since the last statement: connecting again and sending
                // the statement once more writes the same record once.
                if (m_attaching || connectionAlive())
                    throw;
                reconnectForWrite();
                run(locked);
            }
            ++m_committedWrites;
            return;
        } catch (const StoreConflictError &) {
            if (attempt == WriteAttempts)
                throw;
            QThread::msleep(QRandomGenerator::global()->bounded(5, 25) * attempt);
        }
    }
}

QSqlQuery &Store::prepareReused(const QString &sql)
{
    if (m_transactionDepth == 0)
        ensureUsable(Purpose::Read); // may connect anew: the old connection's statements go
    std::shared_ptr<QSqlQuery> &q = m_reused[sql];
    if (q)
        q->finish();
    else
        q = std::make_shared<QSqlQuery>(prepare(sql));
    return *q;
}

QSqlQuery Store::prepare(const QString &sql)
{
    if (m_transactionDepth == 0)
        ensureUsable(Purpose::Read);
    QSqlQuery q(database());
    // Read once from first to last: Qt's SQLite driver then keeps no copy of every row read.
    // (PostgreSQL's would hold the connection until the last row is read.)
    if (isSqlite())
        q.setForwardOnly(true);
    if (bounded(q.driver(), [&] { return q.prepare(sql); }))
        return q;
    // PostgreSQL prepares on the server: a server restarted since the last statement shows here
    // first, and outside a transaction connecting again loses nothing.
    if (!isSqlite() && m_transactionDepth == 0 && !m_attaching && !connectionAlive()) {
        attach();
        q = QSqlQuery(database());
        if (q.prepare(sql))
            return q;
    }
    throw StoreError(QStringLiteral("Fehler im Datenspeicher %1: %2")
                             .arg(m_location.displayName(), describe(q.lastError())));
}

void Store::exec(QSqlQuery &query, const QString &what)
{
    if (!bounded(query.driver(), [&] { return query.exec(); }))
        throwStatementError(query.lastError(), what);
}

QSqlQuery Store::run(const QString &sql, const QVariantList &values, const QString &what)
{
    QSqlQuery q = prepare(sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    exec(q, what);
    return q;
}

void Store::exec(QSqlQuery &query, const std::function<QString()> &describe)
{
    if (!bounded(query.driver(), [&] { return query.exec(); }))
        throwStatementError(query.lastError(), describe());
}

void Store::execSql(const QString &sql, const QString &what)
{
    QSqlQuery q(database());
    if (!bounded(q.driver(), [&] { return q.exec(sql); }))
        throwStatementError(q.lastError(), what);
}

QString Store::integrityCheck()
{
    QSqlQuery q(database());
    if (isSqlite()) {
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
            return describe(q.lastError());
        if (q.value(0).toString() != QLatin1String("ok"))
            return q.value(0).toString();
    }
    try {
        const int version = schemaVersion();
        if (version != SchemaVersion)
            return QStringLiteral("Schemaversion %1 statt %2").arg(version).arg(SchemaVersion);
        for (const auto &[table, columns] : expectedTables()) {
            if (!q.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(columns, table)))
                return QStringLiteral("Tabelle %1: %2").arg(table, describe(q.lastError()));
            // Upserts rely on the primary key; on PostgreSQL an index can also be left invalid.
            q.prepare(isSqlite() ? QStringLiteral("SELECT count(*) FROM pragma_table_info(?) "
                                                  "WHERE pk > 0")
                                 : QStringLiteral("SELECT count(*) FROM pg_index i JOIN pg_class "
                                                  "c ON c.oid = i.indrelid WHERE c.relname = ? "
                                                  "AND c.relnamespace = "
                                                  "current_schema()::regnamespace AND "
                                                  "i.indisprimary AND i.indisvalid AND "
                                                  "i.indisready"));
            q.addBindValue(table);
            if (!q.exec() || !q.next() || q.value(0).toInt() == 0)
                return QStringLiteral("Tabelle %1 hat keinen gültigen Primärschlüssel").arg(table);
        }
    } catch (const StoreError &e) {
        return e.text();
    }
    return QStringLiteral("ok");
}
