// The time the 停滞 column and the attention rule read: the local calendar
// time of a wall clock, looked at when a list asks and every ten minutes,
// so a list left open follows it.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

// Returns seconds of the local calendar at `at`, as dateTextToSeconds reads
// a step's time.
std::int64_t localCalendarSeconds(const QDateTime& at);

class ListClock : public QObject {
    Q_OBJECT
  public:
    static constexpr std::chrono::minutes kRefresh{10};

    // `clock` empty: the system's.
    explicit ListClock(std::function<QDateTime()> clock, QObject* parent = nullptr);

    std::int64_t now() const { return now_; }
    // Reads the clock now and tells of it.
    void refresh();

  signals:
    void ticked(std::int64_t now);

  private:
    std::function<QDateTime()> clock_;
    std::int64_t now_ = 0;
    QTimer timer_;
};
