// What the lists and the notices say of a parcel that needs attention, and
// the moment and threshold the lists judge their rows by.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/attention.h"

struct AttentionMoment {
    std::int64_t now = 0;                   // local calendar seconds
    std::optional<std::int64_t> threshold;  // seconds; none: 停滞提醒 关闭
};

// Returns the threshold of 停滞提醒's days; none for 0 (关闭).
std::optional<std::int64_t> stallThreshold(int days);

// Returns why a row needs attention: "3 天没有新进展", the phrase of its
// step that names the problem, or "超出常见时效（中通 90% 在 4天6时 内签收）";
// empty when it needs none.
QString attentionReason(const Attention& attention);

// Returns the body of the notice of a parcel that came to need attention:
// "3 天没有新进展：" or the late text and its latest step, or the problem
// step itself.
QString attentionNoticeText(const Attention& attention, const QString& latestStep);
