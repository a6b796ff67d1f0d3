#include "core/base/config.h"

#include "core/base/codepages.h"
#include "core/base/logfile.h"
#include "core/base/safefiles.h"
#include "core/base/storelocation.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace {

QString dataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return folder + QStringLiteral("/kassotyp");
}

QString currentUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("kasse") : name;
}

// One option of the computer's configuration: its name on the command line, its key in the
// INI file, and what the help says about it. The parser and the help both read this table.
struct ComputerOption
{
    const char *name;
    const char *iniKey; // "group/key"; null when the option has no INI key
    const char *value;  // placeholder of the value in the help
    const char *help;   // "%default" stands for the default of this user
};

constexpr ComputerOption ComputerOptions[] = {
        {"config", nullptr, "DATEI",
         "INI-Datei des Rechners (eine gewöhnliche Datei bis %inimax, die es geben\n"
         "muss; --config= ohne Namen liest keine)\nStandard: %default"},
        {"store", "store/location", "ORT",
         "Datenspeicher: SQLite-Datei oder ein gemeinsamer PostgreSQL-Speicher\n"
         "postgresql://benutzer@rechner:port/datenbank (das Kennwort nie hier:\n"
         "es steht in ~/.pgpass, siehe unten)\n"
         "Standard: %default"},
        {"store-timeout", "store/timeout", "SEKUNDEN",
         "so lange darf ein Lese- oder Schreibvorgang im Datenspeicher dauern,\n"
         "auch das Warten auf ein anderes Programm (Standard: %default)"},
        {"workstation", "computer/workstation", "N",
         "Rechnernummer dieses Computers in der Rechnertabelle (Standard: %default)"},
        {"printer", "computer/printer", "NAME",
         "Systemdrucker für den Grafikdruck (ohne: PDF-Dateien im Spool-Ordner)"},
        {"printer-device", "computer/printerdevice", "GERÄT",
         "Textmodus: was die ESC/POS-Bytes bekommt: ein Gerät (/dev/usb/lp0, eine\n"
         "serielle Schnittstelle /dev/ttyS0), COM1..COM8, ein Netzwerkdrucker\n"
         "tcp://RECHNER[:PORT] (Standard-Port 9100), eine CUPS-Warteschlange\n"
         "cups:NAME (roher Auftrag) oder eine Datei (ohne: Dateien im Spool-Ordner)"},
        {"codepage", "computer/codepage", "N",
         "Codepage des Druckers als n von ESC t n (Standard: %default = PC858);\n"
         "bekannt sind %codepages"},
        {"dots", "computer/dots", "N",
         "druckbare Punkte einer Zeile im Textmodus: 384 (58 mm), 576 (80 mm),\n"
         "512 (80 mm bei 180 dpi); Standard: aus der druckbaren Breite der\n"
         "Seiteneinrichtung und der Auflösung des Druckers"},
        {"spool", "computer/spool", "ORDNER",
         "Ordner für Ausgabedateien ohne Drucker\nStandard: %default"},
        {"user", "computer/user", "NAME",
         "Benutzer für die Rechteprüfung (Standard: der angemeldete, %default)"},
        {"log", "computer/log", "DATEI",
         "Protokoll gemeldeter Fehler und jedes Schreibvorgangs, Testdrucks und\n"
         "Gerätetests (Zeilen \"AUDIT aktion=...\"); ab %maxsize wird es in .1\n"
         "umbenannt, %kept ältere Dateien bleiben\nStandard: %default"},
        {"port-COMn", "ports/COMn", "GERÄT",
         "Gerät der seriellen Schnittstelle COMn, n = 1..8 (Schublade, Anzeige,\n"
         "Drucker), z. B. --port-COM1=/dev/ttyS0"},
};

const ComputerOption &computerOption(QLatin1String name)
{
    for (const ComputerOption &option : ComputerOptions) {
        if (name == QLatin1String(option.name))
            return option;
    }
    qFatal("unknown computer option %s", name.data());
}

QString defaultOf(QLatin1String name)
{
    if (name == QLatin1String("config"))
        return ComputerConfig::defaultIniPath();
    if (name == QLatin1String("store"))
        return ComputerConfig::defaultStorePath();
    if (name == QLatin1String("spool"))
        return dataFolder() + QStringLiteral("/spool");
    if (name == QLatin1String("user"))
        return currentUserName();
    if (name == QLatin1String("log"))
        return dataFolder() + QStringLiteral("/kassotyp.log");
    if (name == QLatin1String("workstation"))
        return QString::number(ComputerConfig::DefaultWorkstation);
    if (name == QLatin1String("codepage"))
        return QString::number(ComputerConfig::DefaultCodePage);
    if (name == QLatin1String("dots"))
        return QStringLiteral("0");
    if (name == QLatin1String("store-timeout"))
        return QString::number(StoreLocation::DefaultTimeoutSeconds);
    return {};
}

// The known code pages for the help, in lines that fit beside the option.
QString codePageList()
{
    QString list;
    qsizetype lineStart = -13; // the line begins with "bekannt sind "
    const QStringList numbers = CodePages::knownNumbers().split(QLatin1String(", "));
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            list += list.size() - lineStart + numbers.at(i).size() > 58 ? QStringLiteral(",\n")
                                                                        : QStringLiteral(", ");
        if (list.endsWith(u'\n'))
            lineStart = list.size();
        list += numbers.at(i);
    }
    return list;
}

} // namespace

QString ComputerConfig::defaultIniPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder + QStringLiteral("/kassotyp/kassotyp.ini");
}

QStringList ComputerConfig::systemIniCandidates()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg");
    QStringList paths;
    for (const QString &folder : std::as_const(folders))
        paths << folder + QStringLiteral("/kassotyp/kassotyp.ini");
    return paths;
}

QString ComputerConfig::defaultStorePath()
{
    return dataFolder() + QStringLiteral("/kassotyp.sqlite");
}

ComputerConfig ComputerConfig::load(const QStringList &args)
{
    QMap<QString, QString> options;
    ComputerConfig config;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype eq = arg.indexOf(u'=');
            const QString name = arg.mid(2, eq < 0 ? -1 : eq - 2);
            options[name] = eq < 0 ? QString() : arg.mid(eq + 1);
        } else {
            config.positional << arg;
        }
    }

    config.iniPath = options.value(QStringLiteral("config"), defaultIniPath());
    // "--config=" without a name: no INI file of the user's (scripts, tests). A file named that
    // does not exist is most likely mistyped; carrying on would use another store than meant.
    if (options.contains(QStringLiteral("config")) && !config.iniPath.isEmpty()
        && !QFileInfo::exists(config.iniPath))
        config.usageErrors << QStringLiteral("Die INI-Datei %1 (--config=) gibt es nicht. Ohne "
                                             "INI-Datei: --config= ohne Dateinamen.")
                                      .arg(QDir::toNativeSeparators(config.iniPath));
    for (const QString &path : systemIniCandidates()) {
        if (QFileInfo::exists(path))
            config.systemIniPaths << path;
    }
    // The INI files in the order they are asked: the user's first, it overrides the system's.
    // Only regular files of a bounded size are read: QSettings would wait for a named pipe
    // without end and read a device until memory runs out.
    std::vector<std::unique_ptr<QSettings>> inis;
    for (const QString &path : QStringList{config.iniPath} + config.systemIniPaths) {
        if (!QFileInfo::exists(path))
            continue;
        if (const QString refusal = SafeFiles::readRefusal(path, SafeFiles::MaxIniBytes);
            !refusal.isEmpty()) {
            (path == config.iniPath && options.contains(QStringLiteral("config"))
                     ? config.usageErrors
                     : config.problems)
                    << refusal + QStringLiteral(" Die INI-Datei wird nicht gelesen.");
            continue;
        }
        inis.push_back(std::make_unique<QSettings>(path, QSettings::IniFormat));
    }
    // A port's option and INI key carry its name in place of "COMn".
    auto value = [&](const char *name, const QString &port = {}) {
        QString option = QLatin1String(name);
        QString iniKey = QLatin1String(computerOption(QLatin1String(name)).iniKey);
        option.replace(QLatin1String("COMn"), port);
        iniKey.replace(QLatin1String("COMn"), port);
        if (options.contains(option))
            return options.value(option);
        for (const auto &ini : inis) {
            if (ini->contains(iniKey))
                return ini->value(iniKey).toString();
        }
        return defaultOf(QLatin1String(name));
    };

    config.storeLocation = value("store");
    // A password on the command line is read by every user of the computer (ps, /proc); one in
    // a file others may read is no secret either: say so (libpq's ~/.pgpass or PGPASSFILE keeps
    // it out of both). In the address before the host or as "?password=".
    const auto hasPassword = [](const QString &location) {
        const StoreLocation parsed = StoreLocation::parse(location);
        return !parsed.password.isEmpty()
               || QString(u';' + parsed.options).contains(QLatin1String(";password="));
    };
    if (options.contains(QStringLiteral("store"))
        && hasPassword(options.value(QStringLiteral("store"))))
        config.problems << QStringLiteral("--store= enthält das Kennwort des Datenspeichers; "
                                          "andere Benutzer dieses Rechners können es in der "
                                          "Prozessliste lesen. Bitte das Kennwort in ~/.pgpass "
                                          "(oder der Datei, die PGPASSFILE nennt) oder in der "
                                          "INI-Datei mit \"chmod 600\" ablegen.");
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const auto &ini : inis) {
        const QString iniStore = ini->value(QStringLiteral("store/location")).toString();
        if (hasPassword(iniStore) && (QFile::permissions(ini->fileName()) & others))
            config.problems << QStringLiteral("Die Datei %1 enthält das Kennwort des "
                                              "Datenspeichers und ist für andere Benutzer lesbar. "
                                              "Bitte mit \"chmod 600\" schützen oder das Kennwort "
                                              "in ~/.pgpass ablegen.")
                                       .arg(QDir::toNativeSeparators(ini->fileName()));
    }
    const QString ws = value("workstation");
    bool ok = false;
    const int wsNumber = ws.trimmed().toInt(&ok);
    if (ok)
        config.workstationId = wsNumber;
    else
        (options.contains(QStringLiteral("workstation")) ? config.usageErrors : config.problems)
                << QStringLiteral("Die Rechnernummer \"%1\" ist keine Zahl; es wird "
                                  "Rechner %2 verwendet.")
                           .arg(ws)
                           .arg(ComputerConfig::DefaultWorkstation);
    config.printerOutput = value("printer");
    config.printerDevice = value("printer-device");
    auto number = [&](const char *name, int fallback) {
        const QString text = value(name);
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok || n < 0) {
            (options.contains(QLatin1String(name)) ? config.usageErrors : config.problems)
                    << QStringLiteral("Der Wert \"%1\" von %2 ist %3; es wird %4 "
                                      "verwendet.")
                               .arg(text, QLatin1String(name),
                                    ok ? QStringLiteral("negativ") : QStringLiteral("keine Zahl"))
                               .arg(fallback);
            return fallback;
        }
        return n;
    };
    // A number the program has no table for would select one on the printer while the text is
    // encoded in another: every umlaut would print as a different letter.
    const QString codePage = value("codepage");
    bool codePageIsNumber = false;
    config.codePage = codePage.trimmed().toInt(&codePageIsNumber);
    if (!codePageIsNumber || !CodePages::find(config.codePage)) {
        config.codePage = ComputerConfig::DefaultCodePage;
        const QString unknown = QStringLiteral("Unbekannte Codepage \"%1\" (codepage): bekannt "
                                               "sind %2.")
                                        .arg(codePage, CodePages::knownNumbers());
        // On the command line the call is refused; from an INI file the program runs on.
        if (options.contains(QStringLiteral("codepage")))
            config.usageErrors << unknown;
        else
            config.problems << unknown
                                       + QStringLiteral(" Es wird %1 verwendet: %2.")
                                                 .arg(config.codePage)
                                                 .arg(QLatin1String(
                                                         CodePages::find(config.codePage)->label));
    }
    config.storeTimeoutSeconds =
            qMax(1, number("store-timeout", StoreLocation::DefaultTimeoutSeconds));
    config.dotWidth = number("dots", 0);
    for (int com = 1; com <= 8; ++com) {
        const QString port = QStringLiteral("COM%1").arg(com);
        const QString device = value("port-COMn", port);
        if (!device.isEmpty())
            config.ports.insert(port, device);
    }
    config.spoolFolder = value("spool");
    config.userName = value("user");
    config.logFile = value("log");

    // Options the programs read themselves besides the computer's configuration.
    static const QStringList ownOptions = {QStringLiteral("platform"),
                                           QStringLiteral("exit-when-shown")};
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        bool known = ownOptions.contains(it.key());
        for (int com = 1; com <= 8; ++com)
            known = known || it.key() == QStringLiteral("port-COM%1").arg(com);
        for (const ComputerOption &option : ComputerOptions)
            known = known || it.key() == QLatin1String(option.name);
        if (!known)
            config.usageErrors
                    << QStringLiteral("Unbekannte Option --%1 (siehe --help).").arg(it.key());
    }
    return config;
}

QString ComputerConfig::optionsHelp()
{
    constexpr qsizetype column = 26;
    const QString indent(column, u' ');
    QString text =
            QStringLiteral("Einstellungen des Rechners (auf der Befehlszeile als --name=wert, "
                           "mit Vorrang vor der INI-Datei):\n");
    for (const ComputerOption &option : ComputerOptions) {
        const QString call =
                QStringLiteral("  --%1=%2 ")
                        .arg(QString::fromUtf8(option.name), QString::fromUtf8(option.value));
        QString help = QString::fromUtf8(option.help);
        help.replace(QLatin1String("%default"),
                     QDir::toNativeSeparators(defaultOf(QLatin1String(option.name))));
        help.replace(QLatin1String("%maxsize"),
                     QStringLiteral("%1 KiB").arg(LogFile::MaxBytes / 1024));
        help.replace(QLatin1String("%kept"), QString::number(LogFile::KeptGenerations));
        help.replace(QLatin1String("%inimax"), SafeFiles::sizeText(SafeFiles::MaxIniBytes));
        help.replace(QLatin1String("%codepages"), codePageList());
        help.replace(u'\n', u'\n' + indent);
        text += call.leftJustified(column) + help + u'\n';
    }

    // The INI keys by group, in the order of the table.
    QStringList groups;
    QMap<QString, QStringList> keys;
    for (const ComputerOption &option : ComputerOptions) {
        if (!option.iniKey)
            continue;
        const QString iniKey = QLatin1String(option.iniKey);
        const QString group = iniKey.section(u'/', 0, 0);
        if (!groups.contains(group))
            groups << group;
        keys[group] << iniKey.section(u'/', 1) + u'=' + QString::fromUtf8(option.value);
    }
    // help2man turns the unindented lines ending in ':' into headings, the indented ones into
    // entries of the manual page.
    QStringList files = {QDir::toNativeSeparators(defaultIniPath())};
    for (const QString &path : systemIniCandidates())
        files << QDir::toNativeSeparators(path);
    qsizetype fileColumn = 0;
    for (const QString &file : std::as_const(files))
        fileColumn = qMax(fileColumn, file.size() + 4);
    text += QStringLiteral(
            "\nINI-Dateien, die obere vor der unteren, die Befehlszeile vor allen:\n");
    for (qsizetype i = 0; i < files.size(); ++i)
        text += QString(QStringLiteral("  ") + files.at(i)).leftJustified(fileColumn)
                + (i == 0 ? QStringLiteral("des Benutzers, oder die mit --config= genannte\n")
                          : QStringLiteral("systemweit für alle Anmeldungen "
                                           "(Ordner von XDG_CONFIG_DIRS)\n"));
    text += QStringLiteral("Schlüssel je Abschnitt:\n");
    constexpr qsizetype keyColumn = 14;
    for (const QString &group : groups) {
        QString line = QStringLiteral("  [%1]").arg(group).leftJustified(keyColumn);
        qsizetype width = line.size();
        const QStringList groupKeys = keys.value(group);
        for (qsizetype i = 0; i < groupKeys.size(); ++i) {
            const QString &key = groupKeys.at(i);
            if (i > 0 && width + key.size() > 90) {
                line += u'\n' + QString(keyColumn, u' ');
                width = keyColumn;
            } else if (i > 0) {
                line += u' ';
                ++width;
            }
            line += key;
            width += key.size();
        }
        text += line + u'\n';
    }
    text += QStringLiteral(
            "\nGemeinsamer Datenspeicher mehrerer Rechner (PostgreSQL): jeder Rechner bekommt "
            "denselben Ort\nund seine eigene Rechnernummer, auf der Befehlszeile\n"
            "  --store=postgresql://kasse@server:5432/kassotyp --workstation=3\n"
            "oder in seiner INI-Datei\n"
            "  [store]\n"
            "  location=postgresql://kasse@server:5432/kassotyp\n"
            "  [computer]\n"
            "  workstation=3\n"
            "Das Kennwort gehört nicht auf die Befehlszeile (jeder Benutzer des Rechners liest "
            "sie in\nder Prozessliste), sondern in ~/.pgpass (Rechte 600), eine Zeile\n"
            "  server:5432:kassotyp:kasse:KENNWORT\n"
            "oder in die Datei, die die Umgebungsvariable PGPASSFILE nennt. Steht es in der "
            "INI-Datei\n(postgresql://kasse:KENNWORT@... oder ...?password=KENNWORT), darf nur "
            "ihr Besitzer sie\nlesen (chmod 600).\n");
    text += QStringLiteral("\nLäuft das Programm unter systemd, gehen die AUDIT-Einträge auch ins "
                           "Journal\n(SYSLOG_IDENTIFIER=kassotyp, Felder KASSOTYP_ACTION, "
                           "KASSOTYP_USER, KASSOTYP_WORKSTATION,\nKASSOTYP_SECTION, ...). Die "
                           "Umgebungsvariable %1=SOCKET lenkt sie zu Tests\nund zur "
                           "Fehlersuche an einen anderen Socket; leer schaltet das Journal ab.\n")
                    .arg(QLatin1String(JournalSocketVariable));
    return text;
}

QString ComputerConfig::infoRequest(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h")
            return QStringLiteral("help");
        if (argument == "--version")
            return QStringLiteral("version");
    }
    return {};
}
