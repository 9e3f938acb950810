// The desktop's notification service for the end-to-end suite, on the
// session bus the suite runs under (offering body markup, as most do):
// prints every notice as one JSON line
// on stdout and, for each line "invoke <id>" on stdin, sends ActionInvoked
// as a click on that notice would.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>
#include <string>

#include "fake_notifications.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    FakeNotificationService service(QDBusConnection::sessionBus());
    if (!service.registered()) {
        std::fprintf(stderr, "cannot register org.freedesktop.Notifications\n");
        return 1;
    }
    QObject::connect(&service, &FakeNotificationService::noticed, [](const RecordedNotice& n) {
        const QJsonObject line{{"id", static_cast<int>(n.id)},
                               {"app", n.appName},
                               {"icon", n.icon},
                               {"title", n.title},
                               {"text", n.text},
                               {"actions", QJsonArray::fromStringList(n.actions)},
                               {"desktop-entry", n.hints.value("desktop-entry").toString()}};
        std::cout << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&service, &app] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        if (line.rfind("invoke ", 0) == 0)
            service.invoke(static_cast<uint>(std::stoul(line.substr(7))));
    });
    std::cout << "ready" << std::endl;
    return app.exec();
}
