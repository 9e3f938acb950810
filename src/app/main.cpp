#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Morvane快递"));
    window.resize(1000, 625);
    window.show();
    return app.exec();
}
