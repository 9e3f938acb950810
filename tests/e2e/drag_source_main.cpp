// A drag source for the end-to-end suite, since xdotool cannot be one: a
// small window at a given place that, when pressed, drags the files named
// on its command line (text/uri-list) until the button is released.
//
// usage: e2e_drag_source X Y FILE...
// It prints "ready" once the window is on the screen, "accepted" when a
// target first takes the drag, and "dropped" or "refused" when the button
// is released. It stays until it is ended: a target asks the source for
// the dragged data after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

constexpr int kSide = 48;

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class DragSource : public QWidget {
  public:
    explicit DragSource(QList<QUrl> files) : files_(std::move(files)) {
        setWindowTitle(QStringLiteral("e2e drag source"));
        setFixedSize(kSide, kSide);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::darkCyan);
        if (!shown_) say("ready");
        shown_ = true;
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        auto* drag = new QDrag(this);
        auto* dragged = new QMimeData;
        dragged->setUrls(files_);
        drag->setMimeData(dragged);
        bool accepted = false;
        QObject::connect(drag, &QDrag::actionChanged, [&accepted](Qt::DropAction action) {
            if (action == Qt::IgnoreAction || accepted) return;
            accepted = true;
            say("accepted");
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        say(done == Qt::IgnoreAction ? "refused" : "dropped");
    }

  private:
    QList<QUrl> files_;
    bool shown_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: e2e_drag_source X Y FILE...\n");
        return 2;
    }
    QList<QUrl> files;
    for (qsizetype i = 3; i < arguments.size(); ++i) files << QUrl::fromLocalFile(arguments[i]);
    DragSource source(files);
    source.move(arguments[1].toInt(), arguments[2].toInt());
    source.show();
    return QApplication::exec();
}
