/*
 * Checks that a battle can be turned into a shell line that fights it again, and that the line
 * names the program and the data folder only as fully as needed. initTestCase builds one tree of
 * files, folders and links in a temporary folder, and the table rows describe places in it with
 * paths that start with "@". The last test plays a real battle, changes the set-up afterwards, and
 * compares the arguments of the recorded battle with those taken before the change.
 */
#include "matchup/BattleCommand.h"
#include "matchup/Matchup.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// "Copy as command": which program and data folder the copied line names, and
// that it fights the battle that was fought, quoted for a POSIX shell.
class TestBattleCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root; // m_dir with its links resolved

    // "@/x" is the path x under the folder of the cases; "" stays empty.
    QString at(const QString& path) const {
        // replace() works in place, so it runs on a copy. An empty path must stay empty because
        // the rows use it for "not on the PATH" and "--data left out".
        return path.isEmpty() ? path : QString(path).replace(QLatin1Char('@'), m_root);
    }
    bool file(const QString& path) const {
        // absolutePath() is the parent folder, which must exist before the open below can create
        // the file. mkpath also succeeds when the folder is already there.
        QDir().mkpath(QFileInfo(at(path)).absolutePath());
        QFile f(at(path));
        // The execute bit comes last, once the open has created the file. It makes the stub a
        // program that a PATH search could find.
        return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n") > 0 &&
               f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Must run before the first at(): while m_root is empty, "@/bin" would become "/bin".
        // Resolving the links keeps the string comparisons right when the temporary folder is
        // itself reached through a link.
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        // The program folder, its data folder and kelvador-sim beside it; a
        // link to it on the PATH, as the package installs it; another
        // kelvador-sim; another data folder; links to the folder and its data.
        QVERIFY(file("@/Kelvador's folder/kelvador-sim"));
        QVERIFY(QDir().mkpath(at("@/Kelvador's folder/data")));
        QVERIFY(QDir().mkpath(at("@/bin")));
        QVERIFY(QFile::link(at("@/Kelvador's folder/kelvador-sim"), at("@/bin/kelvador-sim")));
        QVERIFY(file("@/other/kelvador-sim"));
        QVERIFY(QDir().mkpath(at("@/elsewhere/data")));
        QVERIFY(QFile::link(at("@/Kelvador's folder"), at("@/folder link")));
        QVERIFY(QFile::link(at("@/Kelvador's folder/data"), at("@/data link")));
    }

    void programAndDataFolder_data() {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("onPath");
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("data"); // empty: --data left out
        const QString folder = QStringLiteral("@/Kelvador's folder");
        const QString beside = folder + QStringLiteral("/kelvador-sim");
        const QString data = folder + QStringLiteral("/data");
        // The link in bin resolves to the program beside the data, so the bare name is enough. The
        // data folder is that program's own, so --data is left out.
        QTest::newRow("installed: the PATH finds a link to it")
            << folder << "@/bin/kelvador-sim" << data << "kelvador-sim"
            << "";
        QTest::newRow("the PATH finds that very file")
            << folder << beside << data + QLatin1Char('/') << "kelvador-sim"
            << "";
        QTest::newRow("the PATH finds another one")
            << folder << "@/other/kelvador-sim" << data << beside << "";
        QTest::newRow("none on the PATH, another data folder")
            << folder << ""
            << "@/elsewhere/data" << beside << "@/elsewhere/data";
        QTest::newRow("the data folder through a link") << folder << ""
                                                        << "@/data link" << beside << "";
        // Not equal as text but the same folder once "..", "." and the repeated name are resolved,
        // so it still counts as the default.
        QTest::newRow("the data folder written another way")
            << folder << "" << folder + QStringLiteral("/../Kelvador's folder/./data") << beside
            << "";
        QTest::newRow("the program folder through a link") << "@/folder link"
                                                           << "@/bin/kelvador-sim"
                                                           << "@/folder link/data"
                                                           << "kelvador-sim"
                                                           << "";
        // The PATH leads to the program in Kelvador's folder, not to the one in "other", so the
        // full path is needed. The data folder is not the one beside "other" either, so it is
        // named.
        QTest::newRow("another program's folder: its data is not the default")
            << "@/other"
            << "@/bin/kelvador-sim" << data << "@/other/kelvador-sim" << data;
        QTest::newRow("a data folder that is gone") << folder << ""
                                                    << "@/gone/data" << beside << "@/gone/data";
    }
    void programAndDataFolder() {
        QFETCH(QString, programFolder);
        QFETCH(QString, onPath);
        QFETCH(QString, dataDir);
        QFETCH(QString, program);
        QFETCH(QString, data);
        const CommandPlace place{at(programFolder), at(onPath), at(dataDir)};
        QCOMPARE(CommandProgram(place), at(program));
        QCOMPARE(CommandDataDir(place), at(data));
    }

    // The battle as it was fought, whatever the set-up is now; every word
    // quoted where a shell would read it otherwise.
    void theLineFightsTheBattleFought() {
        Matchup m;
        QCOMPARE(m.load(QStringLiteral(KELVADOR_TEST_DATA "/app-basic")).kind,
                 LoadOutcome::Complete);
        m.setQuantity(Side::One, QStringLiteral("2.5"));
        m.setSimRange(false);
        QTemporaryDir reports;
        QVERIFY(m.simulate(reports.filePath(QStringLiteral("report.txt")), QDateTime()).ok);
        // Taken while the set-up still matches the battle; this is the reference for the
        // comparisons below.
        const QStringList fought = BattleCommandArguments(m, QString());
        QVERIFY(fought.contains(QStringLiteral("2.5")));
        QVERIFY(fought.contains(QStringLiteral("--no-range")));
        QVERIFY(!fought.contains(QStringLiteral("--data")));
        m.setQuantity(Side::One, QStringLiteral("12"));
        m.setSimRange(true);
        m.pickUnit(Side::Two, 1);
        // Proves that the three changes alter the arguments of the current set-up. Without it, the
        // check on the recorded battle could pass even if it read the live set-up.
        QVERIFY(BattleCommandArguments(m, QString()) != fought);
        QVERIFY(m.lastBattle());
        QCOMPARE(FoughtBattleArguments(*m.lastBattle(), QString()), fought);

        const CommandPlace place{at("@/Kelvador's folder"), QString(), at("@/elsewhere/data")};
        // Inside single quotes a shell cannot escape a quote, so the one in "Kelvador's" closes
        // the string, adds \' and opens it again. ShellCommandLine gets "--data" in the program's
        // place just to quote and join the rest.
        QCOMPARE(
            FoughtBattleCommandLine(*m.lastBattle(), place),
            QStringLiteral("'") + m_root + QStringLiteral("/Kelvador'\\''s folder/kelvador-sim' ") +
                ShellCommandLine(QStringLiteral("--data"),
                                 QStringList{m_root + QStringLiteral("/elsewhere/data")} + fought));
    }
};

QTEST_GUILESS_MAIN(TestBattleCommand)
#include "tst_battlecommand.moc"
