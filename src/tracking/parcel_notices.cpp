#include "tracking/parcel_notices.h"

#include <algorithm>

#include "core/pickup_text.h"
#include "tracking/gbk_qstring.h"

namespace {

QString noticeTitle(const MovedParcel& parcel) {
    QString title = parcel.company.isEmpty() ? parcel.waybill
                                             : parcel.company + QLatin1Char(' ') + parcel.waybill;
    if (!parcel.name.isEmpty()) title += QStringLiteral("（%1）").arg(parcel.name);
    return title;
}

}  // namespace

std::vector<ParcelNotice> ParcelNotices::noticesFor(const std::vector<MovedParcel>& moved) {
    std::vector<ParcelNotice> notices;
    const std::size_t shown = std::min(moved.size(), kNoticesPerPass);
    for (std::size_t i = 0; i < shown; ++i)
        notices.push_back({noticeTitle(moved[i]),
                           fromGbk(pickupNoticeText(toGbk(moved[i].latestStep))),
                           moved[i].waybill});
    if (moved.size() > shown)
        notices.push_back({QStringLiteral("Morvane快递"),
                           QStringLiteral("另有 %1 件快递有新动态").arg(moved.size() - shown),
                           QString()});
    return notices;
}

void ParcelNotices::addUnseen(int parcels) {
    if (parcels <= 0) return;
    unseen_ += parcels;
    emit unseenChanged(unseen_);
}

void ParcelNotices::markSeen() {
    if (unseen_ == 0) return;
    unseen_ = 0;
    emit unseenChanged(0);
}

QString ParcelNotices::trayTip(const QString& lastPassText) const {
    QString tip = QStringLiteral("Morvane快递\n") + lastPassText;
    if (unseen_ > 0) tip += QStringLiteral("\n%1 件快递有新动态").arg(unseen_);
    return tip;
}
