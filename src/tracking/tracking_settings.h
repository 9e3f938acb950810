// What the user chose for the lists in the menus, and when the last
// tracking pass ran, kept in the user's configuration folder. A missing or
// unreadable file gives the defaults; nothing here ever stops the program.
#pragma once

#include <QDateTime>
#include <QSettings>
#include <QString>
#include <chrono>
#include <memory>

class TrackingSettings {
  public:
    // The choices of 自动追踪 in the menus; 0 is 关闭. The file may hold any
    // other number of seconds.
    static constexpr int kIntervalChoices[] = {0, 30 * 60, 60 * 60, 2 * 60 * 60, 6 * 60 * 60};

    // Reads and writes `file` (INI) when given, else the user's settings of
    // this program.
    explicit TrackingSettings(const QString& file = QString());

    std::chrono::seconds autoInterval() const;
    void setAutoInterval(std::chrono::seconds interval);

    // 变化时通知: manual passes notify of changes too (on by default).
    bool notifyManualPasses() const;
    void setNotifyManualPasses(bool on);

    // 停滞提醒: the days after which a parcel that has not moved needs
    // attention; 0 is 关闭. Any other number in the file reads as the default.
    static constexpr int kStallDayChoices[] = {0, 2, 3, 5, 7};
    static constexpr int kDefaultStallDays = 3;
    int stallDays() const;
    void setStallDays(int days);

    // The filter each list shows (its 筛选), by the list's key; 0 is 全部.
    int listFilter(const QString& list) const;
    void setListFilter(const QString& list, int filter);

    // The end of the last pass (invalid when none) and whether it was timed.
    QDateTime lastPass() const;
    bool lastPassTimed() const;
    void setLastPass(const QDateTime& at, bool timed);

    // Writes what was set and reads what another program (the command
    // line, a second window) wrote meanwhile.
    void reload();

  private:
    std::unique_ptr<QSettings> settings_;
};

// Returns the menu text of an interval: 关闭, 每 30 分钟, 每 1 小时, ...
QString intervalText(std::chrono::seconds interval);
// Returns the menu text of a stall threshold: 关闭, 2 天, ...
QString stallDaysText(int days);
