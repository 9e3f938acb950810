/*
 * Builds the notices of a tracking pass from its moved parcels and from those newly needing
 * attention. It also counts the parcels moved while the user was not looking and emits
 * unseenChanged whenever that count changes. passEnded is called once per pass; setLooking and
 * markSeen clear the count.
 */
#include "tracking/parcel_notices.h"

#include <algorithm>

#include "core/pickup_text.h"
#include "tracking/gbk_qstring.h"

namespace {

QString movedText(const MovedParcel& parcel) {
    return fromGbk(pickupNoticeText(toGbk(parcel.latestStep)));
}

// Keeps the first kNoticesPerPass notices and counts the rest in one more.
std::vector<ParcelNotice> limited(std::vector<ParcelNotice> notices) {
    if (notices.size() <= ParcelNotices::kNoticesPerPass) return notices;
    // With five notices and a limit of three, rest is 2: three notices are kept and a fourth says
    // 另有 2 件快递有新动态.
    const std::size_t rest = notices.size() - ParcelNotices::kNoticesPerPass;
    notices.resize(ParcelNotices::kNoticesPerPass);
    // The counting notice has an empty waybill, so it points at no row.
    notices.push_back({QStringLiteral("Morvane快递"),
                       QStringLiteral("另有 %1 件快递有新动态").arg(rest), QString()});
    return notices;
}

}  // namespace

std::vector<ParcelNotice> ParcelNotices::noticesFor(const std::vector<MovedParcel>& moved) {
    std::vector<ParcelNotice> notices;
    for (const MovedParcel& parcel : moved)
        notices.push_back({titleOf(parcel), movedText(parcel), parcel.waybill});
    return limited(std::move(notices));
}

std::vector<ToldParcel> ParcelNotices::toldParcels(const PassSummary& summary) {
    std::vector<ToldParcel> told;
    // Finds the first attention entry with the same waybill, so a moved parcel that also needs
    // attention carries its attention text.
    const auto attentionOf = [&summary](const QString& waybill) {
        for (const AttentionParcel& parcel : summary.attention)
            if (parcel.parcel.waybill == waybill) return parcel.noticeText;
        return QString();
    };
    for (const MovedParcel& parcel : summary.moved)
        told.push_back({parcel, attentionOf(parcel.waybill)});
    // Attention parcels already listed as moved are skipped, so each waybill appears once, with
    // the moved parcels first.
    for (const AttentionParcel& parcel : summary.attention) {
        const bool moved = std::any_of(
            summary.moved.begin(), summary.moved.end(),
            [&parcel](const MovedParcel& m) { return m.waybill == parcel.parcel.waybill; });
        if (!moved) told.push_back({parcel.parcel, parcel.noticeText});
    }
    return told;
}

std::vector<ParcelNotice> ParcelNotices::passNotices(const PassSummary& summary) {
    std::vector<ParcelNotice> notices;
    for (const ToldParcel& told : toldParcels(summary))
        notices.push_back({titleOf(told.parcel),
                           told.attention.isEmpty() ? movedText(told.parcel) : told.attention,
                           told.parcel.waybill});
    return limited(std::move(notices));
}

QString ParcelNotices::titleOf(const MovedParcel& parcel) {
    // For example, company 圆通, number 123 and name 书 give 圆通 123（书）; without a company the title
    // starts with the number.
    QString title = parcel.company.isEmpty() ? parcel.waybill
                                             : parcel.company + QLatin1Char(' ') + parcel.waybill;
    if (!parcel.name.isEmpty()) title += QStringLiteral("（%1）").arg(parcel.name);
    return title;
}

void ParcelNotices::passEnded(const PassSummary& summary) {
    // Only moved parcels add to the unseen count, never the attention ones, and only while the
    // user is not looking. Notices are emitted only when the summary tells.
    if (!looking_) addUnseen(static_cast<int>(summary.moved.size()));
    if (summary.tells) emit noticesDue(passNotices(summary));
}

void ParcelNotices::setLooking(bool looking) {
    looking_ = looking;
    // Looking away keeps the count as it is; looking clears it.
    if (looking) markSeen();
}

void ParcelNotices::addUnseen(int parcels) {
    // A zero or negative count is ignored and emits no signal.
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
    // The unseen line is added only while some parcel is unseen.
    if (unseen_ > 0) tip += QStringLiteral("\n%1 件快递有新动态").arg(unseen_);
    return tip;
}
