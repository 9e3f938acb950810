/*
 * Builds the reason texts for rows that need attention and the bodies of their notices. A reason
 * is a problem step's own text, a stall counted in whole days, or lateness against the company's
 * usual transit. The file also turns 停滞提醒's days into the seconds threshold the lists use.
 */
#include "tracking/attention_text.h"

#include "core/duration_text.h"
#include "tracking/gbk_qstring.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

QString stalledText(const Attention& attention) {
    // Days come from integer division, so 302400 seconds (3.5 days) reads as 3 天.
    return QStringLiteral("%1 天没有新进展").arg(attention.stalledFor / kSecondsPerDay);
}

QString lateText(const Attention& attention) {
    return QStringLiteral("超出常见时效（%1 90% 在 %2 内签收）")
        .arg(fromGbk(attention.company), fromGbk(spanText(attention.usualTransit)));
}

}  // namespace

std::optional<std::int64_t> stallThreshold(int days) {
    if (days <= 0) return std::nullopt;
    // For example, 3 days gives 259200 seconds.
    return days * kSecondsPerDay;
}

QString attentionReason(const Attention& attention) {
    switch (attention.kind) {
        case AttentionKind::Problem:
            return fromGbk(attention.problem);
        case AttentionKind::Stalled:
            return stalledText(attention);
        case AttentionKind::Late:
            return lateText(attention);
        case AttentionKind::None:
            break;
    }
    return {};
}

QString attentionNoticeText(const Attention& attention, const QString& latestStep) {
    if (attention.kind == AttentionKind::Stalled)
        return stalledText(attention) + QStringLiteral("：") + latestStep;
    if (attention.kind == AttentionKind::Late)
        return lateText(attention) + QStringLiteral("：") + latestStep;
    // A problem, or no attention at all, gives the latest step alone.
    return latestStep;
}
