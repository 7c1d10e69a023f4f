// The floor of the start-up benchmark: an empty Qt Widgets window of the main
// window's size, shown and grabbed to a file the way kelvador --screenshot does.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2)
        return 2;
    QWidget window;
    window.setFixedSize(737, 563);
    window.show();
    QApplication::processEvents();
    return window.grab().save(args.at(1), "PNG", 80) ? 0 : 1;
}
