#include "core/base/storelocation.h"

#include <QDir>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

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
