#pragma once

#include "app/AnalysisLauncher.h"
#include "app/FrmAnalysis.h"
#include "app/FrmMain.h"
#include "app/ImageButton.h"
#include "app/Seams.h"
#include "matchup/Matchup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Records what the window would show or start instead of doing it.
// A control of the window by its name; a missing one ends the test run.
template <typename T> T* Control(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

// Picks a list entry as the user does.
inline void Pick(QWidget* window, const char* comboName, int index) {
    auto* combo = Control<QComboBox>(window, comboName);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The main window with a Matchup of its own and its Analysis window wired
// up, as the program makes them. The Matchup outlives the window.
struct OwnedMatchup {
    Matchup ownMatchup;
};
class MainWindow : private OwnedMatchup, public FrmMain {
public:
    explicit MainWindow(const WindowPaths& paths, const Seams& seams)
        : FrmMain(ownMatchup, paths, seams) {
        ConnectAnalysisWindow(this, seams);
    }
};

class FakeSeams : public UserNotifier, public ProcessStarter {
public:
    void showMessage(const QString& text) override { messages.append(text); }
    void beep() override { ++beeps; }
    void start(const QString& program, const QStringList& args,
               std::function<void(bool)> done) override {
        started.append({program, args});
        done(startSucceeds && !failing.contains(QFileInfo(program).fileName()));
    }
    Seams seams() { return Seams{this, this}; }

    QStringList messages;
    int beeps = 0;
    QList<QPair<QString, QStringList>> started;
    bool startSucceeds = true;
    QStringList failing; // file names of programs that end at once with a failure
};

// A program folder with blanks in its name, holding the app-basic data and
// pictures made on the spot: pikeman.jpg 40 x 30, na.jpg 24 x 24 and a
// broken.jpg that does not decode.
class ProgramFolderFixture {
public:
    static constexpr QSize PikemanSize{40, 30};
    static constexpr QSize FallbackSize{24, 24};

    ProgramFolderFixture() {
        folder = dir.path() + QStringLiteral("/Kelvador program folder");
        const QString data = folder + QStringLiteral("/data");
        QDir().mkpath(data + QStringLiteral("/images"));
        const QDir source(QStringLiteral(KELVADOR_TEST_DATA "/app-basic"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), data + QLatin1Char('/') + name);
        savePicture(data + QStringLiteral("/images/pikeman.jpg"), PikemanSize, Qt::darkGreen);
        savePicture(data + QStringLiteral("/images/na.jpg"), FallbackSize, Qt::gray);
        QFile broken(data + QStringLiteral("/images/broken.jpg"));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("this is not a picture");
    }

    WindowPaths paths() const { return WindowPaths::Under(folder); }
    QString dataPath(const QString& name) const { return folder + QStringLiteral("/data/") + name; }

    QTemporaryDir dir;
    QString folder;

private:
    static void savePicture(const QString& path, QSize size, Qt::GlobalColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "JPG");
    }
};

// The main window on a program folder of its own, and its Analysis window
// once opened: what the Analysis window's tests share. A test makes the
// folder (and may change its data), then starts the window.
struct AnalysisWindowFixture {
    bool startWindow() {
        fakes = FakeSeams();
        window = std::make_unique<MainWindow>(fixture->paths(), fakes.seams());
        analysis = nullptr;
        return window->Load();
    }
    // Opens the Analysis window with the main window's button.
    void open() {
        QTest::mouseClick(Control<ImageButton>(window.get(), "cmdAnalysis"), Qt::LeftButton);
        analysis = AnalysisWindowOf(window.get());
        QVERIFY(analysis);
    }
    template <typename T> T* child(const char* name) { return Control<T>(analysis, name); }
    // Runs the Matrix tab on these entries of its row and column lists.
    bool runMatrix(int rows, int columns) {
        child<QComboBox>("cboRows")->setCurrentIndex(rows);
        child<QComboBox>("cboColumns")->setCurrentIndex(columns);
        QSignalSpy finished(analysis, &FrmAnalysis::matrixFinished);
        child<QPushButton>("btnRun")->click();
        return finished.wait(60000);
    }
    BattleSetup currentSetup() {
        BattleSetup setup;
        QString message;
        if (!window->matchup().setup(QDateTime(), &setup, &message))
            qFatal("no set-up: %s", qPrintable(message));
        return setup;
    }

    std::unique_ptr<ProgramFolderFixture> fixture;
    FakeSeams fakes;
    std::unique_ptr<FrmMain> window;
    FrmAnalysis* analysis = nullptr;
};
