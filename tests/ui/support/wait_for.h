// Lets the event loop run until `done` holds or ten seconds pass; returns
// whether it holds.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

inline bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
