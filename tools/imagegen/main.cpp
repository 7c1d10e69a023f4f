// kelvador-imagegen [DATA_DIR]
//
// Draws one picture per unit of every civilization listed in DATA_DIR/civs.txt
// into DATA_DIR/images/<ImageFile>, and the fallback picture na.jpg. Units
// whose ImageFile is empty get none. Without an argument it works on the
// source tree's data folder.

#include "UnitArt.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QTextStream>

#include <cstdio>

namespace {

// The lines of a data file, CR LF or LF ends, UTF-8 or else Latin-1.
bool ReadLines(const QString& path, QStringList* lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Assigning to a QString is what runs the decoding, so hasError() means something only after
    // this line. One bad sequence makes the whole file be read again as Latin-1, not just the line
    // it is in.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.replace("\r\n", "\n");
    *lines = text.split('\n');
    // A final line end leaves one empty string after the split: "a\nb\n" gives "a", "b" and "".
    // Only that one is dropped; blank lines elsewhere stay in the list.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

bool SaveJpeg(const QImage& image, const QString& path) {
    // The format is named outright, so the file is a JPEG whatever extension its name has.
    if (!image.save(path, "JPG", 92)) {
        std::fprintf(stderr, "kelvador-imagegen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication, which loads the platform plugin when constructed.
    // Offscreen lets the tool draw text without a display; a value already set by the user is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    const QString dataDir = args.size() > 1 ? args.at(1) : QString(KELVADOR_DEFAULT_DATA_DIR);
    const QDir data(dataDir);
    if (!data.mkpath("images")) {
        std::fprintf(stderr, "kelvador-imagegen: cannot create %s/images\n", qPrintable(dataDir));
        return 1;
    }
    const QString images = data.filePath("images");

    QStringList civFiles;
    if (!ReadLines(data.filePath("civs.txt"), &civFiles)) {
        std::fprintf(stderr, "kelvador-imagegen: no civs.txt in %s\n", qPrintable(dataDir));
        return 1;
    }

    int drawn = 0;
    // From here on a failure only clears ok and the work goes on, so one bad file does not cost
    // the other pictures.
    bool ok = SaveJpeg(DrawNoPicture(), images + "/na.jpg");
    for (const QString& civFile : civFiles) {
        QString civ = civFile;
        // Leaves the base name that CivColour looks up: "ardani.txt" becomes "ardani".
        civ.remove(".txt");
        QStringList lines;
        if (!ReadLines(data.filePath(civFile), &lines)) {
            std::fprintf(stderr, "kelvador-imagegen: cannot read %s\n", qPrintable(civFile));
            ok = false;
            continue;
        }
        for (const QString& line : lines) {
            if (line.startsWith("//"))
                continue;
            const QStringList f = line.split(';');
            // Field 22 is the picture's file name, so shorter lines, blank ones included, are
            // passed over along with units that name no picture.
            if (f.size() < 23 || f.at(22).isEmpty())
                continue;
            UnitArt art;
            art.name = f.at(0);
            art.age = f.at(1).toInt();
            art.unitType = f.at(20);
            art.bonus = f.at(21);
            // The last two columns may be missing, which counts as 0.
            art.flying = f.size() > 24 && f.at(24).trimmed() == "1";
            art.atSea = f.size() > 25 && f.at(25).trimmed() == "1";
            art.civColour = CivColour(civ);
            // The save stands left of && so that it still runs once ok is false; the other way
            // round, the first failure would skip all later pictures. Units naming the same file
            // overwrite each other, and the last one read stays.
            ok = SaveJpeg(DrawUnitArt(art), images + '/' + f.at(22)) && ok;
            ++drawn;
        }
    }
    std::printf("kelvador-imagegen: %d unit pictures and na.jpg in %s\n", drawn,
                qPrintable(QDir::toNativeSeparators(images)));
    return ok ? 0 : 1;
}
