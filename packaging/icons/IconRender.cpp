// Renders the scalable icon to the PNG sizes of the hicolor icon theme:
//   kelvador-iconrender ICON.svg OUTDIR SIZE...
// writes OUTDIR/SIZExSIZE/apps/kelvador.png for each size.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Stops at the first size that fails, and the PNGs already written stay. The exit status is 2 for
// too few arguments and 1 for an icon that cannot be read or a size that cannot be written.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: kelvador-iconrender ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "kelvador-iconrender: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        // toInt gives 0 for text that is no number, so such a word fails the size <= 0 test below
        // before a folder is made.
        const int size = args.at(i).toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter);
        painter.end();
        // Both %2 places take the one number: 48 gives OUTDIR/48x48/apps.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        if (size <= 0 || !QDir().mkpath(folder) ||
            !image.save(folder + QStringLiteral("/kelvador.png"))) {
            std::fprintf(stderr, "kelvador-iconrender: cannot write size %s\n",
                         qPrintable(args.at(i)));
            return 1;
        }
    }
    return 0;
}
