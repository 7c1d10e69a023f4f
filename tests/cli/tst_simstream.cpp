#include "SimProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// kelvador-sim matrix writes CSV and JSON lines as the battles finish: a
// reader that stops reading stops the run, and a page that would have to hold
// the whole of a huge matrix is refused before any battle.
class TestSimStream : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static QString program() { return QStringLiteral(KELVADOR_PROGRAM_DIR "/kelvador-sim"); }
    static QString shipped() { return QStringLiteral(KELVADOR_PROGRAM_DIR "/data"); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // matrix ... | head -1: the reader goes after the first line; the next
    // write fails, and the run ends with a message and status 1 instead of
    // fighting the whole matrix or dying of the signal.
    void closedPipeEndsTheRun_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << "csv";
        QTest::newRow("jsonl") << "jsonl";
    }
    void closedPipeEndsTheRun() {
        QFETCH(QString, format);
        // A pipe of our own as the program's standard output, whose reading
        // end this test closes after the first line.
        int ends[2] = {-1, -1};
        QCOMPARE(::pipe2(ends, O_CLOEXEC), 0);
        const int writeEnd = ends[1];
        QProcess process;
        process.setChildProcessModifier([writeEnd] {
            if (::dup2(writeEnd, STDOUT_FILENO) < 0)
                _exit(99);
        });
        process.start(program(), {"matrix", "--data", shipped(), "--budget", "3000", "--jobs", "2",
                                  "--format", format});
        ::close(writeEnd);
        QVERIFY(process.waitForStarted());
        QByteArray first;
        char c = 0;
        while (!first.endsWith('\n') && ::read(ends[0], &c, 1) == 1)
            first.append(c);
        ::close(ends[0]);
        QVERIFY2(first.startsWith(format == QLatin1String("csv") ? "cell,civ1," : "{\"cell\":0,"),
                 first.constData());
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QByteArray err = process.readAllStandardError();
        QVERIFY2(err.startsWith("kelvador-sim: cannot write standard output: "), err.constData());
        QVERIFY2(!err.contains(" battles in "), err.constData()); // no summary of a whole run
    }

    // An HTML page above the limit is refused before anything is fought or
    // written, and the message shows the ways out.
    void hugeHtmlIsRefused() {
        const QString data = m_dir.filePath(QStringLiteral("big"));
        QVERIFY(QDir().mkpath(data));
        QFile civs(data + QStringLiteral("/civs.txt"));
        QVERIFY(civs.open(QIODevice::WriteOnly));
        civs.write("big.txt\n");
        civs.close();
        QFile units(data + QStringLiteral("/big.txt"));
        QVERIFY(units.open(QIODevice::WriteOnly));
        units.write("// name;age;food;wood;gold;favor;pop;hack;pierce;crush;minrange;range;hp;harm;"
                    "parm;carm;speed;los;train;building;type;bonus;image;techs;flying;atsea\n");
        for (int k = 1; k <= 501; ++k) // 501 x 501 = 251001 cells
            units.write("Bowman " + QByteArray::number(k) +
                        ";1;50;40;0;0;1;0;5;0;0;16;40;10;20;50;4;18;12;Archery Range;archer;"
                        "none;;;0;0\n");
        units.close();
        const QString page = m_dir.filePath(QStringLiteral("big.html"));
        const simtest::Run run = simtest::sim(
            {"matrix", "--data", data, "--budget", "300", "--format", "html", "--output", page});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err,
                 QByteArray("kelvador-sim: matrix: an HTML page holds at most 250000 "
                            "cells, and this matrix has 251001 (501 x 501): choose "
                            "fewer units with --civ1, --civ2 and the filters, or use --format "
                            "summary, csv or jsonl\n"));
        QVERIFY(!QFileInfo::exists(page));
        QVERIFY(run.out.isEmpty());
        // CSV of the same matrix is no problem: written as it goes.
        const simtest::Run csv =
            simtest::sim({"matrix", "--data", data, "--budget", "300", "--civ2", "big", "--shard",
                          "1/1000", "--jobs", "2"});
        QCOMPARE(csv.status, 0);
        QCOMPARE(csv.out.count('\n'), 1 + 252); // the header and cells 0, 1000, ..., 251000
    }

    void helpTellsTheHtmlLimit() {
        const simtest::Run run = simtest::sim({"matrix", "--help"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.simplified().contains("an HTML page holds at most 250000 cells"),
                 run.out.constData());
    }
};

QTEST_GUILESS_MAIN(TestSimStream)
#include "tst_simstream.moc"
