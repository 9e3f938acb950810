/*
 * Keeps the menu choices and the time of the last pass in a QSettings store: an INI file when a
 * path is given, else the user's native settings. Getters read through with a default, and those
 * tied to a menu map any stored value outside its choices to off or the default. Setters write at
 * once, and reload() syncs with what other programs wrote.
 */
#include "tracking/tracking_settings.h"

namespace {

const QString kInterval = QStringLiteral("autoTracking/intervalSeconds");
const QString kNotifyManual = QStringLiteral("autoTracking/notifyManualPasses");
const QString kLastPass = QStringLiteral("autoTracking/lastPass");
const QString kLastPassTimed = QStringLiteral("autoTracking/lastPassTimed");
const QString kStallDays = QStringLiteral("attention/stallDays");
const QString kListFilter = QStringLiteral("lists/%1Filter");

}  // namespace

// An empty path selects the per-user native settings under the organization and application names;
// any other path is read and written as INI.
TrackingSettings::TrackingSettings(const QString& file)
    : settings_(file.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Morvane"),
                                                             QStringLiteral("morvane-tracker"))
                               : std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

// A value the menu does not offer (edited by hand, or past any range)
// reads as off.
std::chrono::seconds TrackingSettings::autoInterval() const {
    // A value that is not a number leaves ok false, so "abc" reads as off, and so does 5400, which
    // is a number but not a choice.
    bool ok = false;
    const qlonglong seconds = settings_->value(kInterval, 0).toLongLong(&ok);
    for (const int choice : kIntervalChoices)
        if (ok && seconds == choice) return std::chrono::seconds(choice);
    return std::chrono::seconds(0);
}

void TrackingSettings::setAutoInterval(std::chrono::seconds interval) {
    settings_->setValue(kInterval, static_cast<qlonglong>(interval.count()));
}

bool TrackingSettings::notifyManualPasses() const {
    return settings_->value(kNotifyManual, true).toBool();
}

void TrackingSettings::setNotifyManualPasses(bool on) { settings_->setValue(kNotifyManual, on); }

// A stored 4 is not among the choices and reads as 3; a stored 0 is a choice and stays 关闭.
int TrackingSettings::stallDays() const {
    bool ok = false;
    const int days = settings_->value(kStallDays, kDefaultStallDays).toInt(&ok);
    for (const int choice : kStallDayChoices)
        if (ok && days == choice) return choice;
    return kDefaultStallDays;
}

void TrackingSettings::setStallDays(int days) { settings_->setValue(kStallDays, days); }

// The caller checks the number against its filters.
int TrackingSettings::listFilter(const QString& list) const {
    // Any stored integer comes back unchecked; a missing key gives 0.
    return settings_->value(kListFilter.arg(list), 0).toInt();
}

void TrackingSettings::setListFilter(const QString& list, int filter) {
    settings_->setValue(kListFilter.arg(list), filter);
}

// A missing key gives an empty string, which parses to an invalid QDateTime.
QDateTime TrackingSettings::lastPass() const {
    return QDateTime::fromString(settings_->value(kLastPass).toString(), Qt::ISODate);
}

bool TrackingSettings::lastPassTimed() const { return settings_->value(kLastPassTimed).toBool(); }

// Stored in UTC so that reading it back does not depend on the local time zone; the timed flag is
// written beside it.
void TrackingSettings::setLastPass(const QDateTime& at, bool timed) {
    settings_->setValue(kLastPass, at.toUTC().toString(Qt::ISODate));
    settings_->setValue(kLastPassTimed, timed);
}

void TrackingSettings::reload() { settings_->sync(); }

// Whole minutes decide the text: 1800 s gives 每 30 分钟, 7200 s gives 120 minutes and so 每 2 小时, and
// 59 s rounds down to 0 and gives 关闭.
QString intervalText(std::chrono::seconds interval) {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(interval).count();
    if (minutes <= 0) return QStringLiteral("关闭");
    if (minutes % 60 == 0) return QStringLiteral("每 %1 小时").arg(minutes / 60);
    return QStringLiteral("每 %1 分钟").arg(minutes);
}

QString stallDaysText(int days) {
    return days <= 0 ? QStringLiteral("关闭") : QStringLiteral("%1 天").arg(days);
}
