// The words the 统计 window shows with its figures, the same in its tables
// and its charts: its title, companies, states, whole days and spans.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/delivery_state.h"

// Returns "批量查询 · 300 件": the list and the parcels it shows.
QString statisticsTitle(const QString& list, std::size_t parcels);
// Returns a company's name; 未知公司 for the parcels without one.
QString companyText(const std::string& company);
// Returns a state's name as the status counters show it (已签收, 运输中…).
QString stateText(DeliveryState state);
// Returns the label of a distribution's bin: "3 天", and for the last bin
// there is, "30 天及以上".
QString dayText(std::size_t day);
// Returns a span of seconds as 运输耗时 shows it ("2天2时"); empty for none.
QString spanQText(std::optional<std::int64_t> seconds);
// Returns "停滞提醒：3 天", or "停滞提醒：关闭" for none.
QString stallThresholdText(std::optional<std::int64_t> threshold);
