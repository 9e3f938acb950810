#include "tracking/tracking_settings.h"

namespace {

const QString kInterval = QStringLiteral("autoTracking/intervalSeconds");
const QString kNotifyManual = QStringLiteral("autoTracking/notifyManualPasses");
const QString kLastPass = QStringLiteral("autoTracking/lastPass");
const QString kLastPassTimed = QStringLiteral("autoTracking/lastPassTimed");

}  // namespace

TrackingSettings::TrackingSettings(const QString& file)
    : settings_(file.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Morvane"),
                                                             QStringLiteral("morvane-tracker"))
                               : std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

// A value the menu does not offer (edited by hand, or past any range)
// reads as off.
std::chrono::seconds TrackingSettings::autoInterval() const {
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

QDateTime TrackingSettings::lastPass() const {
    return QDateTime::fromString(settings_->value(kLastPass).toString(), Qt::ISODate);
}

bool TrackingSettings::lastPassTimed() const { return settings_->value(kLastPassTimed).toBool(); }

void TrackingSettings::setLastPass(const QDateTime& at, bool timed) {
    settings_->setValue(kLastPass, at.toUTC().toString(Qt::ISODate));
    settings_->setValue(kLastPassTimed, timed);
}

QString intervalText(std::chrono::seconds interval) {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(interval).count();
    if (minutes <= 0) return QStringLiteral("关闭");
    if (minutes % 60 == 0) return QStringLiteral("每 %1 小时").arg(minutes / 60);
    return QStringLiteral("每 %1 分钟").arg(minutes);
}
