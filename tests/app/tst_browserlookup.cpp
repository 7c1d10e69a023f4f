/*
 * Checks the steps that lead from the name of a desktop file to a command that can be started.
 * FindDesktopFile locates the file in a list of data folders, ReadDesktopEntry takes the command
 * and the terminal flag from it, and ParseDesktopExec splits an Exec value into program and
 * arguments. Each step is tested alone, on strings or on files made in temporary folders, so the
 * desktop set-up of the machine has no influence.
 */
#include "platform/BrowserLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestBrowserLookup : public QObject {
    Q_OBJECT

private slots:
    void desktopExec_data();
    void desktopExec();
    void desktopFile_data();
    void desktopFile();
    void findDesktopFile();
};

void TestBrowserLookup::desktopExec_data() {
    QTest::addColumn<QString>("exec");
    // The program comes first, then its fixed arguments; field codes such as %u are dropped, not
    // filled in.
    QTest::addColumn<QStringList>("command");
    QTest::newRow("plain") << "browser %u" << QStringList{"browser"};
    QTest::newRow("leading arguments")
        << "/usr/bin/browser --new-window %U" << QStringList{"/usr/bin/browser", "--new-window"};
    QTest::newRow("quoted program with blanks")
        << R"("/opt/My Browser/run" %f)" << QStringList{"/opt/My Browser/run"};
    // Two layers of escapes are undone in turn. The raw string holds \\" as written in the file;
    // the value escape makes it \" and the quoting rule then makes it a plain quote.
    QTest::newRow("escaped quote in quotes")
        << R"(tool "say \\"hi\\"" %F)" << QStringList{"tool", R"(say "hi")"};
    // The same two layers: four backslashes become two, then one, and \\$ becomes \$ and then $.
    QTest::newRow("escaped dollar and backslash")
        << R"(tool "a\\$b" "c\\\\d")" << QStringList{"tool", "a$b", R"(c\d)"};
    // \s turns into a blank, and the quotes around it keep "my tool" one argument.
    QTest::newRow("value escape for a blank") << R"("my\stool" %u)" << QStringList{"my tool"};
    QTest::newRow("percent sign") << "tool --ratio=50%% %u" << QStringList{"tool", "--ratio=50%"};
    // Only the code goes when it is part of a longer argument; an argument that is nothing but a
    // code disappears altogether, as in the next row.
    QTest::newRow("embedded field code") << "tool --url=%u" << QStringList{"tool", "--url="};
    QTest::newRow("icon, caption and file codes") << "tool %i %c %k %U" << QStringList{"tool"};
    // A quoted empty argument was written on purpose and is kept, unlike one emptied by removing a
    // field code.
    QTest::newRow("empty quoted argument") << R"(tool "" %u)" << QStringList{"tool", ""};
    QTest::newRow("extra blanks") << "  tool   -x  " << QStringList{"tool", "-x"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestBrowserLookup::desktopExec() {
    QFETCH(QString, exec);
    QFETCH(QStringList, command);
    QCOMPARE(ParseDesktopExec(exec), command);
}

void TestBrowserLookup::desktopFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("terminal");
    // The carriage returns must not end up in the last argument.
    QTest::newRow("entry group") << QByteArray("[Desktop Entry]\r\nName=B\r\nExec=b --new %u\r\n")
                                 << QStringList{"b", "--new"} << false;
    // The wrong Exec comes first, so a reader that took the first Exec key without minding its
    // group would fail here.
    QTest::newRow("actions ignored")
        << QByteArray("[Desktop Action x]\nExec=wrong\n[Desktop Entry]\nExec=right %U\n")
        << QStringList{"right"} << false;
    // The key must match as a whole, not by its beginning, and blanks around the equals sign are
    // allowed.
    QTest::newRow("localised key is not Exec")
        << QByteArray("[Desktop Entry]\nExecX=wrong\nExec = right\n") << QStringList{"right"}
        << false;
    QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nName=B\n") << QStringList{} << false;
    QTest::newRow("terminal program")
        << QByteArray("[Desktop Entry]\nExec=vi %F\nTerminal=true\n") << QStringList{"vi"} << true;
    QTest::newRow("terminal false") << QByteArray("[Desktop Entry]\nTerminal=false\nExec=ed %F\n")
                                    << QStringList{"ed"} << false;
    // The entry group ends where the next group header starts, so later keys must not change what
    // was read.
    QTest::newRow("terminal of an action ignored")
        << QByteArray("[Desktop Entry]\nExec=ed %F\n[Desktop Action x]\nTerminal=true\n")
        << QStringList{"ed"} << false;
}

void TestBrowserLookup::desktopFile() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, command);
    QFETCH(bool, terminal);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.desktop"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered content before ReadDesktopEntry opens the same path.
    file.close();
    QCOMPARE(ReadDesktopEntry(path), (DesktopEntry{command, terminal}));
    // A file that cannot be opened gives a default entry instead of an error.
    QCOMPARE(ReadDesktopEntry(dir.filePath(QStringLiteral("missing.desktop"))), DesktopEntry());
}

void TestBrowserLookup::findDesktopFile() {
    QTemporaryDir first;
    QTemporaryDir second;
    QDir().mkpath(first.filePath(QStringLiteral("applications")));
    QDir().mkpath(second.filePath(QStringLiteral("applications/vendor")));
    // QVERIFY returns from the function around it, which works here because the lambda returns
    // nothing.
    auto touch = [](const QString& path) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    };
    touch(first.filePath(QStringLiteral("applications/a.desktop")));
    touch(second.filePath(QStringLiteral("applications/a.desktop")));
    touch(second.filePath(QStringLiteral("applications/vendor/b.desktop")));
    // The order is the order of precedence: both folders hold a.desktop, and the first one must
    // win.
    const QStringList dirs{first.path(), second.path()};
    QCOMPARE(FindDesktopFile(QStringLiteral("a.desktop"), dirs),
             first.filePath(QStringLiteral("applications/a.desktop")));
    // A dash in the name can stand for a subfolder: vendor-b.desktop is found as vendor/b.desktop,
    // here in the second folder after the first had no match.
    QCOMPARE(FindDesktopFile(QStringLiteral("vendor-b.desktop"), dirs),
             second.filePath(QStringLiteral("applications/vendor/b.desktop")));
    QCOMPARE(FindDesktopFile(QStringLiteral("c.desktop"), dirs), QString());
    QCOMPARE(FindDesktopFile(QStringLiteral("../a.desktop"), dirs), QString());
    // An empty name must find nothing, although the applications folder itself exists in both
    // places.
    QCOMPARE(FindDesktopFile(QString(), dirs), QString());
}

QTEST_GUILESS_MAIN(TestBrowserLookup)
#include "tst_browserlookup.moc"
