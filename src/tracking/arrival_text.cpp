/*
 * Turns an ArrivalEstimate into what the lists show and export: the 预计送达 cell, the basis text of
 * its tooltip, the detail summary suffix, its sort key, the attention a late estimate adds, and a
 * QVariantMap for programs. The estimate's kind decides each one. Expected gives dates, Late and
 * NoBasis give fixed phrases, and None gives empty or invalid values. Times are local calendar
 * seconds, read back through calendarDateTime.
 */
#include "tracking/arrival_text.h"

#include <QTimeZone>

#include "batch/arrival_backtest.h"
#include "tracking/gbk_qstring.h"

namespace {

QString monthDay(std::int64_t seconds) {
    return calendarDateTime(seconds).date().toString(QStringLiteral("MM-dd"));
}

}  // namespace

QString arrivalCellText(const ArrivalEstimate& estimate) {
    switch (estimate.kind) {
        case ArrivalKind::Expected:
            // When both times fall on the same calendar day the cell shows a single MM-dd;
            // otherwise it shows the likely and latest days joined by ～.
            if (calendarDay(estimate.likely) == calendarDay(estimate.latest))
                return monthDay(estimate.likely);
            return monthDay(estimate.likely) + QStringLiteral("～") + monthDay(estimate.latest);
        case ArrivalKind::Late:
            return QStringLiteral("已超常见时效");
        case ArrivalKind::NoBasis:
            return QStringLiteral("样本不足");
        case ArrivalKind::None:
            break;
    }
    return {};
}

QString arrivalBasisText(const ArrivalEstimate& estimate) {
    if (estimate.kind == ArrivalKind::None) return {};
    const ArrivalBasis& basis = estimate.basis;
    QString text = fromGbk(basis.company);
    if (!basis.origin.empty()) text += QStringLiteral(" · ") + fromGbk(basis.origin);
    // parcels fills %1, so 134 parcels gives " · 134 件已签收" after the company and any origin.
    return text + QStringLiteral(" · %1 件已签收").arg(basis.parcels);
}

QString arrivalSummarySuffix(const ArrivalEstimate& estimate) {
    if (estimate.kind != ArrivalKind::Expected && estimate.kind != ArrivalKind::Late) return {};
    return QStringLiteral(" / 预计送达：") + arrivalCellText(estimate);
}

bool arrivalMuted(const ArrivalEstimate& estimate) { return estimate.kind == ArrivalKind::NoBasis; }

std::int64_t arrivalSortKey(const ArrivalEstimate& estimate) {
    if (estimate.kind == ArrivalKind::Expected) return estimate.likely;
    // Late's 0 and no estimate's -1 both sort below any positive likely time. An ascending sort
    // therefore lists rows without an estimate first, then late rows, then the days.
    return estimate.kind == ArrivalKind::Late ? 0 : -1;
}

Attention arrivalAttention(const ArrivalEstimate& estimate) {
    if (estimate.kind != ArrivalKind::Late) return {};
    Attention attention;
    attention.kind = AttentionKind::Late;
    attention.company = estimate.basis.company;
    attention.usualTransit = estimate.basis.usual;
    return attention;
}

namespace {

QVariant isoTime(std::int64_t seconds) {
    const QDateTime local = calendarDateTime(seconds);
    // Reinterpreting the local time at its own offset makes the ISO text carry that offset, such
    // as +08:00, instead of a bare local time.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

}  // namespace

QVariant arrivalValue(const ArrivalEstimate& estimate) {
    if (estimate.kind == ArrivalKind::None) return {};
    const bool expected = estimate.kind == ArrivalKind::Expected;
    QVariant basis;
    // Late keeps its basis even though its times are null; only NoBasis gives a null basis.
    if (estimate.kind != ArrivalKind::NoBasis) {
        const ArrivalBasis& named = estimate.basis;
        basis = QVariantMap{
            {QStringLiteral("company"), fromGbk(named.company)},
            {QStringLiteral("origin"),
             named.origin.empty() ? QVariant::fromValue(nullptr) : QVariant(fromGbk(named.origin))},
            {QStringLiteral("parcels"), static_cast<qulonglong>(named.parcels)}};
    } else {
        basis = QVariant::fromValue(nullptr);
    }
    return QVariantMap{{QStringLiteral("likely"),
                        expected ? isoTime(estimate.likely) : QVariant::fromValue(nullptr)},
                       {QStringLiteral("latest"),
                        expected ? isoTime(estimate.latest) : QVariant::fromValue(nullptr)},
                       {QStringLiteral("basis"), basis},
                       {QStringLiteral("late"), estimate.kind == ArrivalKind::Late}};
}

QDateTime calendarDateTime(std::int64_t seconds) {
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    // The UTC date and time are rebuilt as a local date-time. Seconds counted on the local
    // calendar therefore read back as the same wall-clock time, with no zone shift.
    return QDateTime(asUtc.date(), asUtc.time());
}
