// What needs no installation: the computer's configuration from its INI file and command line,
// the number texts of the layouts and the built-in device presets.

#include "core/base/config.h"
#include "core/format/devicepresets.h"
#include "core/model/textfunctions.h"

#include "core/store/store.h"

#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <stdexcept>

class TestConfigAndPresets : public QObject
{
    Q_OBJECT

private slots:
    void computerConfigSources_data();
    void computerConfigSources();
    void computerConfigOptionsWinOverIni();
    void storeAddressNeverShowsThePassword_data();
    void storeAddressNeverShowsThePassword();
    void readableIniWithPasswordIsWarnedAbout();
    void floatToText_data();
    void floatToText();
    void textToFloat_data();
    void textToFloat();
    void lineBreaksRemoved_data();
    void lineBreaksRemoved();
    void printerPresetTmT88IsExact();
    void printerPresetsDiffer_data();
    void printerPresetsDiffer();
    void pagePresetsAreExact_data();
    void pagePresetsAreExact();
    void printerPresetRecordsAreAsStored_data();
    void printerPresetRecordsAreAsStored();
    void formPresetsKeepThePositionsBeforeTheName_data();
    void formPresetsKeepThePositionsBeforeTheName();
    void printerFormatNamesItsPositions_data();
    void printerFormatNamesItsPositions();
};

// ---- configuration of the computer ---------------------------------------------------------

void TestConfigAndPresets::computerConfigSources_data()
{
    QTest::addColumn<QString>("iniWorkstation"); // empty: not in the INI file
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("workstation");
    QTest::addColumn<QStringList>("positional");
    QTest::addColumn<int>("problems");

    QTest::newRow("workstation from the INI file")
            << "3" << QStringList() << 3 << QStringList() << 0;
    QTest::newRow("option wins over the INI file")
            << "3" << QStringList{"--workstation=7"} << 7 << QStringList() << 0;
    QTest::newRow("positional arguments in order")
            << "" << QStringList{"S", "--workstation=2", "K"} << 2 << QStringList{"S", "K"} << 0;
    QTest::newRow("non-number option is refused, 1 meanwhile")
            << "3" << QStringList{"--workstation=zwei"} << 1 << QStringList() << 1;
    QTest::newRow("non-number in the INI file becomes a problem and 1")
            << "drei" << QStringList() << 1 << QStringList() << 1;
    QTest::newRow("unknown option is refused")
            << "4" << QStringList{"--farbe=rot", "K"} << 4 << QStringList{"K"} << 1;
}

void TestConfigAndPresets::computerConfigSources()
{
    QFETCH(QString, iniWorkstation);
    QFETCH(QStringList, args);
    QFETCH(int, workstation);
    QFETCH(QStringList, positional);
    QFETCH(int, problems);

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kassotyp.ini"));
    QFile(ini).open(QIODevice::WriteOnly);
    if (!iniWorkstation.isEmpty()) {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("computer/workstation"), iniWorkstation);
    }
    const ComputerConfig config =
            ComputerConfig::load(QStringList{QStringLiteral("--config=") + ini} + args);
    QCOMPARE(config.workstationId, workstation);
    QCOMPARE(config.positional, positional);
    QCOMPARE(config.startParameter(), positional.value(0));
    QCOMPARE(config.problems.size() + config.usageErrors.size(), problems);
}

// A till used by several logins: the system-wide file (the first folder of XDG_CONFIG_DIRS
// wins), the user's file over it, the command line over both.
void TestConfigAndPresets::computerConfigOptionsWinOverIni()
{
    QTemporaryDir dir;
    const auto write = [&](const QString &path, const QMap<QString, QString> &values) {
        QSettings settings(dir.filePath(path), QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
    };
    write(QStringLiteral("etc1/kassotyp/kassotyp.ini"),
          {{QStringLiteral("store/location"), dir.filePath(QStringLiteral("a.sqlite"))},
           {QStringLiteral("computer/printer"), QStringLiteral("Bondrucker")},
           {QStringLiteral("computer/user"), QStringLiteral("kasse1")},
           {QStringLiteral("computer/workstation"), QStringLiteral("3")}});
    write(QStringLiteral("etc2/kassotyp/kassotyp.ini"),
          {{QStringLiteral("computer/workstation"), QStringLiteral("9")},
           {QStringLiteral("computer/spool"), QStringLiteral("/var/spool/kassotyp")}});
    const QString userIni = dir.filePath(QStringLiteral("home/kassotyp.ini"));
    write(QStringLiteral("home/kassotyp.ini"),
          {{QStringLiteral("computer/printer"), QStringLiteral("Laserdrucker")}});
    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_DIRS", saved); });
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("etc1")) + u':'
                                                 + dir.filePath(QStringLiteral("etc2"))));

    const QString config = QStringLiteral("--config=") + userIni;
    const ComputerConfig fromIni = ComputerConfig::load({config});
    QCOMPARE(fromIni.systemIniPaths,
             QStringList({dir.filePath(QStringLiteral("etc1/kassotyp/kassotyp.ini")),
                          dir.filePath(QStringLiteral("etc2/kassotyp/kassotyp.ini"))}));
    QCOMPARE(fromIni.storeLocation, dir.filePath(QStringLiteral("a.sqlite")));
    QCOMPARE(fromIni.printerOutput, QStringLiteral("Laserdrucker"));
    QCOMPARE(fromIni.userName, QStringLiteral("kasse1"));
    QCOMPARE(fromIni.workstationId, 3);
    QCOMPARE(fromIni.spoolFolder, QStringLiteral("/var/spool/kassotyp"));
    QVERIFY(ComputerConfig::optionsHelp().contains(
            dir.filePath(QStringLiteral("etc1/kassotyp/kassotyp.ini"))));

    const ComputerConfig overridden = ComputerConfig::load(
            {config, QStringLiteral("--store=") + dir.filePath(QStringLiteral("b.sqlite")),
             QStringLiteral("--printer=PDF"), QStringLiteral("--user=chef")});
    QCOMPARE(overridden.storeLocation, dir.filePath(QStringLiteral("b.sqlite")));
    QCOMPARE(overridden.printerOutput, QStringLiteral("PDF"));
    QCOMPARE(overridden.userName, QStringLiteral("chef"));
}

// ---- text functions ------------------------------------------------------------------------

void TestConfigAndPresets::storeAddressNeverShowsThePassword_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "postgresql://kasse:geheim@db.laden.de:5433/layouts"
                           << "kasse"
                           << "geheim"
                           << "db.laden.de" << 5433 << "layouts"
                           << "" << true;
    QTest::newRow("slash and question mark in the password")
            << "postgresql://secuser:heim/47?11@db.laden.de/layouts?sslmode=require"
            << "secuser"
            << "heim/47?11"
            << "db.laden.de" << -1 << "layouts"
            << "sslmode=require" << true;
    QTest::newRow("escaped password") << "postgres://kasse:a%2Fb%40c@10.0.0.5:5432/lay%C3%B6uts"
                                      << "kasse"
                                      << "a/b@c"
                                      << "10.0.0.5" << 5432 << "layöuts"
                                      << "" << true;
    QTest::newRow("password from ~/.pgpass") << "postgresql://kasse@db/layouts"
                                             << "kasse"
                                             << ""
                                             << "db" << -1 << "layouts"
                                             << "" << true;
    QTest::newRow("port that is no number") << "postgresql://kasse:x1y2@db:abc/layouts"
                                            << "kasse"
                                            << "x1y2"
                                            << "" << -1 << "layouts"
                                            << "" << false;
}

void TestConfigAndPresets::storeAddressNeverShowsThePassword()
{
    QFETCH(QString, url);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, options);
    QFETCH(bool, valid);
    const StoreLocation location = StoreLocation::parse(url);
    QCOMPARE(location.driver, QStringLiteral("QPSQL"));
    QCOMPARE(location.user, user);
    QCOMPARE(location.password, password);
    QCOMPARE(location.databaseName, database);
    QCOMPARE(location.problem.isEmpty(), valid);
    if (valid) {
        QCOMPARE(location.host, host);
        QCOMPARE(location.port, port);
        QCOMPARE(location.options, options);
    }
    // Whatever is said about the store names user, host and database, never the password.
    QString said = location.displayName() + location.problem;
    if (!valid) {
        try {
            Store::open(location);
            QFAIL("an unusable address was opened");
        } catch (const StoreError &e) {
            said += e.text();
        }
    }
    if (!password.isEmpty())
        QVERIFY2(!said.contains(password), qPrintable(said));
}

void TestConfigAndPresets::readableIniWithPasswordIsWarnedAbout()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("kassotyp.ini");
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("store/location"),
                          QStringLiteral("postgresql://kasse:geheim@db/layouts"));
    }
    const auto warned = [&] {
        const ComputerConfig config = ComputerConfig::load({QStringLiteral("--config=") + ini});
        return config.problems.join(u' ').contains(QStringLiteral("chmod 600"));
    };
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(warned());
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(!warned());
}

void TestConfigAndPresets::floatToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("paper width") << 6.52 << "6,52";
    QTest::newRow("zero") << 0.0 << "0,00";
    QTest::newRow("whole number") << 21.0 << "21,00";
    QTest::newRow("one decimal") << 1.5 << "1,50";
    QTest::newRow("negative") << -2.1 << "-2,10";
    QTest::newRow("no thousands separator") << 1234.5 << "1234,50";
}

void TestConfigAndPresets::floatToText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FloatToStr_FSKRT(value), expected);
    QCOMPARE(StrToFloatDef_FSKRT(expected, -99), value);
}

void TestConfigAndPresets::textToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected"); // NaN: not a number, the default -1 applies

    QTest::newRow("decimal comma") << "6,52" << 6.52;
    QTest::newRow("decimal point") << "6.52" << 6.52;
    QTest::newRow("blanks around") << " 7,30 " << 7.3;
    QTest::newRow("thousands point and decimal comma") << "1.234,5" << 1234.5;
    QTest::newRow("thousands comma and decimal point") << "1,234.5" << 1234.5;
    QTest::newRow("whole number") << "2861" << 2861.0;
    QTest::newRow("empty") << "" << qQNaN();
    QTest::newRow("garbage") << "abc" << qQNaN();
    QTest::newRow("number with trailing garbage") << "6,52cm" << qQNaN();
    QTest::newRow("infinity") << "inf" << qQNaN();
    QTest::newRow("not a number") << "nan" << qQNaN();
}

void TestConfigAndPresets::textToFloat()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    if (qIsNaN(expected)) {
        QCOMPARE(StrToFloatDef_FSKRT(text, -1), -1.0);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StrToFloat_FSKRT(text));
    } else {
        QCOMPARE(StrToFloatDef_FSKRT(text, -1), expected);
        QCOMPARE(StrToFloat_FSKRT(text), expected);
    }
}

void TestConfigAndPresets::lineBreaksRemoved_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR LF") << "Vielen\r\nDank"
                           << "VielenDank";
    QTest::newRow("LF and CR") << "a\nb\rc"
                               << "abc";
    QTest::newRow("only line breaks") << "\r\n\n\r"
                                      << "";
    QTest::newRow("no line break") << "  #Datum#  "
                                   << "  #Datum#  ";
}

void TestConfigAndPresets::lineBreaksRemoved()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Zeilenumbrueche_entfernen(text), expected);
}

// ---- device presets ------------------------------------------------------------------------

// The printer record is read by the tills' print engine position by position; a shifted or
// missing entry prints with the wrong sequence.
void TestConfigAndPresets::printerPresetTmT88IsExact()
{
    const QStringList expected = {
            "1",                                                // 0 mode: graphic
            "6.7 cpi",   "20",         "",  "8 cpi",  "21", "", // 1..6 fonts 1 and 2
            "13.3 cpi",  "00",         "",  "16 cpi", "01", "", // 7..12 fonts 3 and 4
            "control",                                          // 13 control font
            "P",         "1D5601",                              // 14, 15 cut paper
            "C",         "1B703019FA",                          // 16, 17 open drawer
            "1",         "",           "2", "",       "3",  "", // 18..23 journal, receipt, both
            "5",         "",                                    // 24, 25 horizontal tab
            "6",         "0A",         "7", "0D",               // 26..29 line feed, carriage return
            "kein",                                             // 30 drawer
            "",          "",           "",  "",                 // 31..34 paper feed, justify left
            "",          "1B6131",     "",  "1B6132",           // 35..38 justify center, right
            "",          "1B21",                                // 39, 40 set font
            "TM-T88",                                           // 41 preset name
            "0",                                                // 42 no initialisation per job
            "",          "",           "",  "",  // 43..46 serial drawer, direct text mode
            "1",         "1",          "1", "1", // 47..50 pictures, memory, barcodes, QR
            "0,2,16,19",                         // 51 code pages (ESC t)
            "8,00",                              // 52 dots per mm
            "12",        "9",                    // 53, 54 dots of fonts A and B
            "4",         "M",                    // 55, 56 QR codes: dots a module, correction
            "GS(L",      "1",                    // 57, 58 logos kept by GS ( L, cut by GS V 66
            "0",         "1"};                   // 59, 60 no feed past it; answers DLE EOT
    QCOMPARE(expected.size(), PrinterRecordSize);
    QCOMPARE(printerRecordFromPreset(QStringLiteral("TM-T88")), expected);
    QCOMPARE(findPreset(printerPresets(), QStringLiteral("TM-T88"))->remark,
             QStringLiteral("Epson TM-T88 Grafikmodus"));
}

void TestConfigAndPresets::printerPresetsDiffer_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("value");

    QTest::newRow("DEFAULT is test mode") << "DEFAULT" << 0 << "2";
    QTest::newRow("DEFAULT paper feed") << "DEFAULT" << 32 << "1B4ADF";
    QTest::newRow("DEFAULT justify left") << "DEFAULT" << 34 << "1B6130";
    QTest::newRow("TM-J8000 S justify center") << "TM-J8000 S" << 36 << "1B6131";
    // Named by pitch: font A and the narrower font B, each also at double width.
    QTest::newRow("TM-U200B font 1 ESC code") << "TM-U200B" << 2 << "20";
    QTest::newRow("TM-U200B font 3 ESC code") << "TM-U200B" << 8 << "00";
    QTest::newRow("TM-U200B font 4 ESC code") << "TM-U200B" << 11 << "01";
    QTest::newRow("TM-U200BT is text mode") << "TM-U200BT" << 0 << "0";
    QTest::newRow("TM-U300PB cut paper") << "TM-U300PB" << 15 << "1B6D";
    QTest::newRow("TM-U300PB no justify") << "TM-U300PB" << 36 << "";
    QTest::newRow("TM-U300PBT open drawer") << "TM-U300PBT" << 17 << "1B4A04001B70004BFF";
    QTest::newRow("TM-T88-W7 graphic mode") << "TM-T88-W7" << 0 << "1";
    QTest::newRow("LEX5700 has no font") << "LEX5700" << 1 << "";
    QTest::newRow("LEX5700 no drawer") << "LEX5700" << 30 << "kein";
    QTest::newRow("TEST is test mode") << "TEST" << 0 << "2";
    QTest::newRow("TEST has no sequences") << "TEST" << 17 << "";
    QTest::newRow("IBM46101NR carries no values") << "IBM46101NR" << 0 << "";
    QTest::newRow("IBM46101NR keeps its name") << "IBM46101NR" << 41 << "IBM46101NR";
    QTest::newRow("unknown preset keeps its name") << "EIGENER" << 41 << "EIGENER";
}

void TestConfigAndPresets::printerPresetsDiffer()
{
    QFETCH(QString, preset);
    QFETCH(int, position);
    QFETCH(QString, value);

    const QStringList record = printerRecordFromPreset(preset);
    QCOMPARE(record.size(), PrinterRecordSize);
    QCOMPARE(record.at(position), value);
    for (int font : {3, 6, 9, 12}) // the second ESC codes are empty in every preset
        QCOMPARE(record.at(font), QString());
}

void TestConfigAndPresets::pagePresetsAreExact_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("remark");
    // stored order: width, top, left, right, height, bottom, preset name
    QTest::addColumn<QStringList>("record");

    const QString z = QStringLiteral("0,00");
    auto narrow = [&](const char *width, const char *name) {
        return QStringList{QString::fromLatin1(width), z, z, z, z, z, QString::fromLatin1(name)};
    };
    QTest::newRow("DEFAULT") << "DEFAULT"
                             << "DEFAULT"
                             << QStringList{"2861", "150", "1212", "375", "2861", "150", "DEFAULT"};
    QTest::newRow("TM-U200B") << "TM-U200B"
                              << "Epson TM-U200B" << narrow("6,30", "TM-U200B");
    QTest::newRow("TM-J8000") << "TM-J8000"
                              << "Epson TM-J8000" << narrow("6,52", "TM-J8000");
    QTest::newRow("TM-J8000 S") << "TM-J8000 S"
                                << "Epson TM-J8000 S DinA5"
                                << QStringList{"21,00", "1,50", "7,30",      "2,10",
                                               "21,00", "1,50", "TM-J8000 S"};
    QTest::newRow("TEST") << "TEST"
                          << "Testdrucker (Dummy)" << QStringList{"", "", "", "", "", "", "TEST"};
    QTest::newRow("LEX5700") << "LEX5700"
                             << "" << QStringList{"21,00", "1,50", "1,30",   "8,10",
                                                  "21,00", "1,50", "LEX5700"};
    QTest::newRow("TM-U300PB") << "TM-U300PB"
                               << "Epson TM-U300PB" << narrow("6,30", "TM-U300PB");
    QTest::newRow("TM-T88") << "TM-T88"
                            << "Epson TM-T88" << narrow("6,52", "TM-T88");
    QTest::newRow("TM-U200BT") << "TM-U200BT"
                               << "Epson TM-U200B Textmodus" << narrow("6,30", "TM-U200BT");
    QTest::newRow("TM-U300PBT") << "TM-U300PBT"
                                << "Epson TM-U300PB Textmodus" << narrow("6,30", "TM-U300PBT");
    QTest::newRow("TM-T88-W7") << "TM-T88-W7"
                               << "Epson TM-T88 W7" << narrow("6,52", "TM-T88-W7");
    // 80 mm paper with the 72 mm the print head reaches.
    QTest::newRow("TM-T88T") << "TM-T88T"
                             << "Epson TM-T88 Textmodus"
                             << QStringList{"8,00", z, "0,40", "0,40", z, z, "TM-T88T"};
}

void TestConfigAndPresets::pagePresetsAreExact()
{
    QFETCH(QString, preset);
    QFETCH(QString, remark);
    QFETCH(QStringList, record);

    QCOMPARE(pagePresets().size(), 12);
    const std::optional<DevicePreset> found = findPreset(pagePresets(), preset);
    QVERIFY(found);
    QCOMPARE(found->remark, remark);
    QCOMPARE(pageSetupFromPreset(preset), record);
    QCOMPARE(record.size(), pageSetupFormat().size());
}

// Every built-in printer preset as it was stored before the presets were kept by control name:
// a record written from a preset must stay the same entry for entry, since tills read it
// position by position; what the printer can do follows at the end. Entries joined by "|".
void TestConfigAndPresets::printerPresetRecordsAreAsStored_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("record");

    // An Epson preset: mode, the four fonts by pitch, the control font, the functions with
    // their control characters (cut, drawer, journal, receipt, both, tab, line feed, carriage
    // return), no drawer, then paper feed to set font (positions 31 to 40), name, no init.
    // What the printer can do: pictures, graphics memory, barcodes, QR codes, code pages, dots
    // per mm, dots of fonts A and B; QR module dots and error correction; the commands of its
    // graphics memory, whether it cuts at its cutter's position and the feed past it, whether
    // it answers status requests.
    const char *const impact = "0|0|0|0|0,2,19|6,30|12|10|4|M|keine|0|0|0";
    const char *const thermal = "1|1|1|1|0,2,16,19|8,00|12|9|4|M|GS(L|1|0|1";
    const char *const inkJet = "1|0|1|0|0,2,16,19|8,00|12|9|4|M|keine|0|0|0";
    const auto epson = [&](const char *mode, const char *cut, const char *drawer,
                           const char *feedToSetFont, const char *name) {
        const QString kind = QLatin1String(name);
        const char *can = kind.startsWith(QLatin1String("TM-U"), Qt::CaseInsensitive)   ? impact
                          : kind.startsWith(QLatin1String("TM-J"), Qt::CaseInsensitive) ? inkJet
                                                                                        : thermal;
        return QStringLiteral("%1|6.7 cpi|20||8 cpi|21||13.3 cpi|00||16 cpi|01||control|P|%2|C|%3|"
                              "1||2||3||5||6|0A|7|0D|kein|%4|%5|0|||||%6")
                .arg(QLatin1String(mode), QLatin1String(cut), QLatin1String(drawer),
                     QLatin1String(feedToSetFont), QLatin1String(name), QLatin1String(can));
    };
    const char *const drawer = "1B703019FA";
    const char *const full = "|1B4ADF||1B6130||1B6131||1B6132||1B21";
    const char *const centred = "|||||1B6131||1B6132||1B21";
    const char *const fontOnly = "|||||||||1B21";
    QTest::newRow("TM-U200B") << "TM-U200B" << epson("1", "1D5601", drawer, centred, "TM-U200B");
    QTest::newRow("DEFAULT") << "DEFAULT" << epson("2", "1D5601", drawer, full, "DEFAULT");
    QTest::newRow("TM-J8000") << "TM-J8000" << epson("1", "1D5601", drawer, full, "TM-J8000");
    QTest::newRow("TM-J8000 S") << "TM-J8000 S" << epson("1", "1D5601", drawer, full, "TM-J8000 S");
    QTest::newRow("TM-U300PB") << "TM-U300PB" << epson("1", "1B6D", drawer, fontOnly, "TM-U300PB");
    QTest::newRow("TM-T88") << "TM-T88" << epson("1", "1D5601", drawer, centred, "TM-T88");
    QTest::newRow("TM-U200BT") << "TM-U200BT" << epson("0", "1D5601", drawer, centred, "TM-U200BT");
    QTest::newRow("TM-U300PBT") << "TM-U300PBT"
                                << epson("0", "1B6D", "1B4A04001B70004BFF", fontOnly, "TM-U300PBT");
    QTest::newRow("TM-T88-W7") << "TM-T88-W7" << epson("1", "1D5601", drawer, centred, "TM-T88-W7");
    // The thermal printer in text mode names its fonts by their pitch at 203 dpi.
    QTest::newRow("TM-T88T") << "TM-T88T"
                             << QStringLiteral(
                                        "0|8.5 cpi|20||11.3 cpi|21||16.9 cpi|00||22.6 cpi|01||"
                                        "control|P|1D5601|C|%1|1||2||3||5||6|0A|7|0D|kein|"
                                        "%2|TM-T88T|0|||||%3")
                                        .arg(QLatin1String(drawer), QLatin1String(centred),
                                             QLatin1String(thermal));
    QTest::newRow("found whatever the case, stored as the preset spells it")
            << "tm-t88" << epson("1", "1D5601", drawer, centred, "TM-T88");
    // Mode and no drawer only; IBM46101NR carries no values at all, like an unknown name.
    QTest::newRow("LEX5700") << "LEX5700"
                             << "1||||||||||||||||||||||||||||||kein|||||||||||LEX5700|0|||||"
                                "1|0|0|0||0,00|||4|M|keine|0|0|0";
    QTest::newRow("TEST") << "TEST"
                          << "2||||||||||||||||||||||||||||||kein|||||||||||TEST|0|||||"
                             "1|0|0|0||0,00|||4|M|keine|0|0|0";
    QTest::newRow("IBM46101NR") << "IBM46101NR"
                                << "|||||||||||||||||||||||||||||||||||||||||IBM46101NR|0|||||"
                                   "0|0|0|0||0,00||||||0||0";
    QTest::newRow("unknown: empty but for its name")
            << "UNBEKANNT"
            << "|||||||||||||||||||||||||||||||||||||||||UNBEKANNT|0|||||0|0|0|0||0,00||||||0||0";
}

void TestConfigAndPresets::printerPresetRecordsAreAsStored()
{
    QFETCH(QString, preset);
    QFETCH(QString, record);

    const QStringList expected = record.split(u'|');
    QCOMPARE(expected.size(), printerRecordFormat().size());
    QCOMPARE(printerRecordFromPreset(preset), expected);
}

// What restoring a built-in preset in a settings window sets: every position before the
// preset name, an empty one too (so restoring clears what the preset leaves empty), except
// the two printer sequences presets never restore; neither the name nor later positions.
void TestConfigAndPresets::formPresetsKeepThePositionsBeforeTheName_data()
{
    QTest::addColumn<bool>("printer"); // else the page setup
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("properties");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value"); // null: not kept

    QTest::newRow("printer cut") << true << "TM-U300PB" << 39 << "edtESCCutPaper"
                                 << "1B6D";
    QTest::newRow("printer mode") << true << "TM-U200BT" << 39 << "rgpDruckermodus"
                                  << "0";
    QTest::newRow("printer empty sequence") << true << "TM-U300PB" << 39 << "edtESCJustifyCenter"
                                            << "";
    QTest::newRow("printer set font") << true << "TM-T88" << 39 << "edtESCSetFont"
                                      << "1B21";
    QTest::newRow("printer drawer") << true << "LEX5700" << 39 << "cmbDrawer"
                                    << "kein";
    QTest::newRow("printer paper feed never")
            << true << "DEFAULT" << 39 << "edtESCPaperFeed" << QString();
    QTest::newRow("printer justify left never")
            << true << "DEFAULT" << 39 << "edtESCJustifyLeft" << QString();
    QTest::newRow("printer name not") << true << "DEFAULT" << 39 << "ddcEinstellung" << QString();
    QTest::newRow("printer initialisation not")
            << true << "DEFAULT" << 39 << "chbForcePrinterInit" << QString();
    QTest::newRow("printer without values")
            << true << "IBM46101NR" << 0 << "rgpDruckermodus" << QString();
    QTest::newRow("page left margin") << false << "TM-J8000 S" << 6 << "edtRandLinks"
                                      << "7,30";
    QTest::newRow("page height") << false << "TM-J8000 S" << 6 << "edtPapierHoehe"
                                 << "21,00";
    QTest::newRow("page width as written") << false << "DEFAULT" << 6 << "edtPapierbreite"
                                           << "2861";
    QTest::newRow("page empty width") << false << "TEST" << 6 << "edtPapierbreite"
                                      << "";
    QTest::newRow("page name not") << false << "TM-T88" << 6 << "ddcEinstellung" << QString();
}

void TestConfigAndPresets::formPresetsKeepThePositionsBeforeTheName()
{
    QFETCH(bool, printer);
    QFETCH(QString, preset);
    QFETCH(int, properties);
    QFETCH(QString, control);
    QFETCH(QString, value);

    const QList<FormPreset> presets = printer ? printerFormPresets() : pageFormPresets();
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const FormPreset &p) { return p.name == preset; });
    QVERIFY(found != presets.end());
    QVERIFY(found->builtIn);
    QCOMPARE(found->properties.size(), properties);
    QCOMPARE(found->properties.contains(control), !value.isNull());
    if (!value.isNull())
        QCOMPARE(found->properties.value(control), value);
}

// The positions callers used to count for themselves, now asked of the formats by name: a
// control moved or renamed in a format shows here, not as a shifted record on a till.
void TestConfigAndPresets::printerFormatNamesItsPositions_data()
{
    QTest::addColumn<int>("format"); // 0 printer, 1 page setup, 2 display
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("position");

    QTest::newRow("printer mode") << 0 << "rgpDruckermodus" << 0;
    QTest::newRow("printer font 2 code") << 0 << "edtNormal2" << 5;
    QTest::newRow("printer control font") << 0 << "edtNameControlFont" << 13;
    QTest::newRow("printer cut") << 0 << "edtESCCutPaper" << 15;
    QTest::newRow("printer carriage return") << 0 << "edtESCCarriageReturn" << 29;
    QTest::newRow("printer drawer") << 0 << "cmbDrawer" << 30;
    QTest::newRow("printer paper feed control") << 0 << "edtCtrlPaperFeed" << 31;
    QTest::newRow("printer set font") << 0 << "edtESCSetFont" << 40;
    QTest::newRow("printer preset name") << 0 << "ddcEinstellung" << 41;
    QTest::newRow("printer initialisation") << 0 << "chbForcePrinterInit" << 42;
    QTest::newRow("printer serial drawer") << 0 << "edtESCOpenSequenzCOM" << 43;
    QTest::newRow("printer direct text baud rate") << 0 << "cmbTextmDirektBaudrate" << 46;
    QTest::newRow("page width") << 1 << "edtPapierbreite" << 0;
    QTest::newRow("page right margin") << 1 << "edtRandRechts" << 3;
    QTest::newRow("page bottom margin") << 1 << "edtRandUnten" << 5;
    QTest::newRow("page preset name") << 1 << "ddcEinstellung" << 6;
    QTest::newRow("display line 2") << 2 << "edtKDLine2" << 6;
}

void TestConfigAndPresets::printerFormatNamesItsPositions()
{
    QFETCH(int, format);
    QFETCH(QString, control);
    QFETCH(int, position);

    const LayoutFormat &f = format == 0   ? printerRecordFormat()
                            : format == 1 ? pageSetupFormat()
                                          : displayRecordFormat();
    QCOMPARE(f.positionOf(control), position);
    // Shorter lists than the whole record: the printer's are applied from the preset name on,
    // the others only whole.
    const int applied = format == 0 ? 42 : f.size();
    QCOMPARE(f.applicableLength(applied - 1), 0);
    QCOMPARE(f.applicableLength(applied), applied);
    QCOMPARE(f.applicableLength(f.size() + 3), f.size());
}

QTEST_GUILESS_MAIN(TestConfigAndPresets)
#include "tst_configandpresets.moc"
