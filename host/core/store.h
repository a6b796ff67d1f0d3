#pragma once

#include "storeerror.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// Qt binds a null QString as SQL NULL; texts of this store are never NULL, only empty.
inline QString sqlText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

inline QByteArray sqlBytes(const QByteArray &bytes)
{
    return bytes.isNull() ? QByteArray("") : bytes;
}

// Where a store lives: a file path means the embedded SQLite store, a URL of the form
// postgresql://user:password@host:port/database a shared PostgreSQL store.
struct StoreLocation
{
    QString driver; // "QSQLITE" or "QPSQL"
    QString databaseName;
    QString host;
    int port = -1;
    QString user;
    QString password;

    static StoreLocation parse(const QString &text);
    bool isSqlite() const { return driver == QLatin1String("QSQLITE"); }
    QString displayName() const;
};

// One open connection to the store, with the schema created or migrated on opening and one
// way to write: every write runs inside write(), one transaction that starts as a write
// transaction, so that two programs on one store never interleave half-written operations.
class Store
{
public:
    static constexpr int SchemaVersion = 1;

    // Throws StoreError with a text for the user when the store cannot be used.
    static std::unique_ptr<Store> open(const StoreLocation &location);
    ~Store();

    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    const StoreLocation &location() const { return m_location; }
    bool isReadOnly() const { return m_readOnly; }
    bool isSqlite() const { return m_location.isSqlite(); }
    QSqlDatabase database() const;

    // Runs fn inside one transaction; joins the transaction of an enclosing write().
    void write(const std::function<void()> &fn);
    bool inTransaction() const { return m_transactionDepth > 0; }

    QSqlQuery prepare(const QString &sql) const;
    // Executes a prepared query; throws StoreError naming what was being done.
    static void exec(QSqlQuery &query, const QString &what);
    void execSql(const QString &sql, const QString &what) const;

    // The store's own consistency check ("ok" when sound).
    QString integrityCheck() const;
    int schemaVersion() const;

private:
    explicit Store(const StoreLocation &location);
    void connect();
    void migrate();
    void requireWritable() const;

    StoreLocation m_location;
    QString m_connectionName;
    bool m_readOnly = false;
    int m_transactionDepth = 0;
};
