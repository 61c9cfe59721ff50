// Program entry (placeholder window until the main window lands).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("Quillet");
    w.resize(716, 441);
    w.show();
    return app.exec();
}
