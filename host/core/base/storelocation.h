#pragma once

#include <QString>

// Where a store lives: a file path means the embedded SQLite store, a URL of the form
// postgresql://user:password@host:port/database a shared PostgreSQL store.
struct StoreLocation
{
    // The one default of the store's time limit: the computer's configuration offers it in
    // seconds, the store works in milliseconds.
    static constexpr int DefaultTimeoutSeconds = 15;
    static constexpr int DefaultTimeoutMs = DefaultTimeoutSeconds * 1000;

    QString driver; // "QSQLITE" or "QPSQL"
    QString databaseName;
    QString host;
    int port = -1;
    QString user;
    QString password;
    // Further libpq connection parameters from the URL's query ("sslmode=require;..."), as
    // QPSQL takes them.
    QString options;
    // Why the text is no usable location (never repeating the password); empty when it is.
    QString problem;
    // How long a statement, or the wait for another program's write, may take.
    int timeoutMs = DefaultTimeoutMs;

    static StoreLocation parse(const QString &text);
    bool isSqlite() const { return driver == QLatin1String("QSQLITE"); }
    QString displayName() const;
};
