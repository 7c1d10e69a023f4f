/*
 * Checks which path ReportPathFor picks for the battle report and which folders UnderSystemPrefix
 * counts as belonging to the system. The path tests steer the choice through HOME and
 * XDG_STATE_HOME, pointed into temporary folders. Both variables belong to the whole process, so
 * initTestCase() saves them before the first test and cleanup() restores them after each row.
 */
#include "platform/AppInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Where the battle report goes: beside the program when its folder can be
// written, else in the user's state folder.
class TestReportLocation : public QObject {
    Q_OBJECT

    QByteArray m_home, m_stateHome;
    // qgetenv gives an empty array for an unset variable as well as for an empty one; this flag
    // lets cleanup() unset what was not set before.
    bool m_hadStateHome = false;

private slots:
    void initTestCase() {
        m_home = qgetenv("HOME");
        m_hadStateHome = qEnvironmentVariableIsSet("XDG_STATE_HOME");
        m_stateHome = qgetenv("XDG_STATE_HOME");
    }
    void cleanup() {
        qputenv("HOME", m_home);
        if (m_hadStateHome)
            qputenv("XDG_STATE_HOME", m_stateHome);
        else
            qunsetenv("XDG_STATE_HOME");
    }

    void reportPath_data() {
        QTest::addColumn<QString>("programFolder"); // below the temporary folder
        QTest::addColumn<bool>("stateHomeSet");
        QTest::addColumn<QString>("stateHome"); // "@" stands for the temporary folder
        QTest::addColumn<QString>("expected");
        // A folder that does not exist cannot be written, by root either.
        QTest::newRow("writable program folder") << "program" << true << "@/state"
                                                 << "program/battledetail.txt";
        QTest::newRow("XDG_STATE_HOME") << "absent" << true << "@/state"
                                        << "state/kelvador/battledetail.txt";
        QTest::newRow("XDG_STATE_HOME unset") << "absent" << false << ""
                                              << "home/.local/state/kelvador/battledetail.txt";
        // An empty value counts as unset, so the path falls back to .local/state below HOME.
        QTest::newRow("XDG_STATE_HOME empty") << "absent" << true << ""
                                              << "home/.local/state/kelvador/battledetail.txt";
        QTest::newRow("XDG_STATE_HOME relative, ignored")
            << "absent" << true << "state"
            << "home/.local/state/kelvador/battledetail.txt";
    }
    void reportPath() {
        QFETCH(QString, programFolder);
        QFETCH(bool, stateHomeSet);
        QFETCH(QString, stateHome);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString base = tmp.path();
        // Only "program" and "home" are made here; the state folder has to be created by
        // ReportPathFor itself.
        QVERIFY(QDir(base).mkpath(QStringLiteral("program")));
        QVERIFY(QDir(base).mkpath(QStringLiteral("home")));
        qputenv("HOME", QFile::encodeName(base + QStringLiteral("/home")));
        // The replacement turns "@/state" into an absolute path below the temporary folder. The
        // row with plain "state" has no "@" and so stays relative.
        if (stateHomeSet)
            qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.replace(u'@', base)));
        else
            qunsetenv("XDG_STATE_HOME");

        const QString path = ReportPathFor(base + QLatin1Char('/') + programFolder);
        QCOMPARE(path, base + QLatin1Char('/') + expected);
        // The report's folder exists: created for the state folder, and only then.
        QVERIFY(QFileInfo(path).dir().exists());
        // Both sides are compared as yes or no, so a row fails when the folder is missing and also
        // when it was created needlessly. The row with a writable program folder expects neither
        // this one nor .local.
        QCOMPARE(QFileInfo::exists(base + QStringLiteral("/state/kelvador")),
                 expected.startsWith(QStringLiteral("state/")));
        QCOMPARE(QFileInfo::exists(base + QStringLiteral("/home/.local")),
                 expected.startsWith(QStringLiteral("home/")));
    }

    void systemPrefix_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("underPrefix");
        QTest::newRow("/opt/kelvador") << "/opt/kelvador" << true;
        QTest::newRow("/usr/lib/kelvador") << "/usr/lib/kelvador" << true;
        QTest::newRow("/usr itself") << "/usr" << true;
        // The ".." is resolved before the comparison: this folder is really /opt/kelvador.
        QTest::newRow("through ..") << "/home/../opt/kelvador" << true;
        // The prefix must end at a slash or at the end of the path; "/optional" starts with the
        // letters of "/opt" but is another folder.
        QTest::newRow("a name that only begins alike") << "/optional/kelvador" << false;
        QTest::newRow("/usrlocal") << "/usrlocal/kelvador" << false;
        QTest::newRow("a home folder") << "/home/ana/kelvador" << false;
        QTest::newRow("/tmp") << "/tmp/kelvador" << false;
    }
    void systemPrefix() {
        QFETCH(QString, folder);
        QFETCH(bool, underPrefix);
        QCOMPARE(UnderSystemPrefix(folder), underPrefix);
    }

    // A package's folder gets no report even when it can be written, as by
    // root: removing the package would leave the file behind.
    void packageFolderWritableByRoot() {
        const QString folder = QStringLiteral("/usr/lib");
        if (!QFileInfo(folder).isWritable())
            QSKIP("needs a writable folder under /usr (run as root)");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // The state folder is a temporary one, so whatever ReportPathFor creates there disappears
        // with tmp.
        qputenv("XDG_STATE_HOME", QFile::encodeName(tmp.path()));
        QCOMPARE(ReportPathFor(folder), tmp.path() + QStringLiteral("/kelvador/battledetail.txt"));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/battledetail.txt")));
    }
};

QTEST_GUILESS_MAIN(TestReportLocation)
#include "tst_reportlocation.moc"
