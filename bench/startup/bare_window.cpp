// The peer of the start-up benchmark: a bare Qt window of the main window's
// size and place that shows the Chinese texts of its first page in the same
// font, and does nothing else.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Micro Hei"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);

    QLabel window(
        QStringLiteral("Morvane快递\n"
                       "导 入　查 询　清 空\n"
                       "序号　单号　所属公司　运单状态　运输耗时\n"
                       "状态　待工作　导入数量　现位置　已签收　派送中　运输中　异常件　待揽收"),
        nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Morvane快递"));
    window.setFont(font);
    window.setAlignment(Qt::AlignCenter);
    window.setFixedSize(1000, 625);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
