/*
 * Builds the 统计 window's Qt Charts: counts per state, states per company, and two histograms of
 * whole days, one for transit and one for stalls. Shared helpers give every chart the same look.
 * They make count axes with round tick steps and headroom for labels, and category axes, while
 * `place` adds a series and attaches its bottom and left axes. The day charts stack bar sets over
 * a hidden category axis and add a visible value axis of the same span, so the day ticks can be
 * thinned when there are many bins. stallChart then draws its threshold line against that visible
 * axis and against the count axis that dayChart hands back through its out parameter.
 */
#include "ui/stats/statistics_charts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "tracking/statistics_text.h"
#include "ui/common/fonts.h"
#include "ui/lists/row_look.h"

namespace {

const QColor kTextColour(96, 96, 96);
const QColor kGridColour(232, 232, 232);
const QColor kAxisColour(200, 200, 200);
const QColor kThresholdColour(81, 83, 88);
const QColor kStallColour(255, 128, 0);

constexpr qreal kBarWidth = 0.6;
constexpr qreal kDayBarWidth = 0.8;
// Up to this many days each is numbered under its bar.
constexpr std::size_t kNamedDays = 15;

// The step between the ticks of a count axis: 1, 2 or 5 times a power of
// ten, about a fifth of the largest count.
qreal tickStep(std::size_t largest) {
    const qreal wanted = static_cast<qreal>(largest) / 5;
    if (wanted <= 1) return 1;
    // Example: a largest of 37 wants 7.4, so power is 1. None of 1, 2 or 5 reaches 7.4, so the
    // step is 10. A largest of 120 wants 24, power is 10, and the step is 50. Any largest up to 5
    // gives 1.
    const qreal power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const qreal factor : {1.0, 2.0, 5.0})
        if (factor * power >= wanted) return factor * power;
    return 10 * power;
}

void styleAxis(QAbstractAxis* axis, const QString& title) {
    axis->setTitleText(title);
    axis->setTitleFont(uiFont(12));
    axis->setTitleBrush(kTextColour);
    axis->setLabelsFont(uiFont(12));
    axis->setLabelsBrush(kTextColour);
    axis->setGridLineColor(kGridColour);
    axis->setLinePenColor(kAxisColour);
}

// Whole numbers from 0, with room above the largest for its label.
QValueAxis* countAxis(std::size_t largest, const QString& title) {
    auto* axis = new QValueAxis;
    const qreal step = tickStep(largest);
    // The top adds 15% headroom and rounds up to a whole step. A largest of 37 with step 10 gives
    // ceil(4.255) × 10 = 50. A largest of 0 still gets the range 0 to 1.
    const qreal top = std::max(step, std::ceil(static_cast<qreal>(largest) * 1.15 / step) * step);
    axis->setRange(0, top);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    // Every step is at least 1 and anchored at 0, so "%d" labels fall on whole numbers.
    axis->setLabelFormat(QStringLiteral("%d"));
    styleAxis(axis, title);
    return axis;
}

QBarCategoryAxis* categoryAxis(const QStringList& categories, const QString& title) {
    auto* axis = new QBarCategoryAxis;
    // Categories keep the order given, which is the order of the series' values.
    axis->append(categories);
    axis->setGridLineVisible(false);
    styleAxis(axis, title);
    return axis;
}

QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(uiFont(15, true));
    chart->setTitleBrush(kTextColour);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 2, 8, 2));
    chart->legend()->setFont(uiFont(12));
    chart->legend()->setLabelColor(kTextColour);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QBarSet* barSet(const QString& name, const QColor& colour) {
    auto* set = new QBarSet(name);
    set->setColor(colour);
    set->setBorderColor(colour);
    set->setLabelColor(kTextColour);
    set->setLabelFont(uiFont(11));
    return set;
}

void place(QChart* chart, QAbstractSeries* series, QAbstractAxis* across, QAbstractAxis* up) {
    // The series and both axes are added to the chart before attachAxis, which needs all of them
    // in the same chart.
    chart->addSeries(series);
    chart->addAxis(across, Qt::AlignBottom);
    chart->addAxis(up, Qt::AlignLeft);
    series->attachAxis(across);
    series->attachAxis(up);
}

// The bins' names: 0, 1, … and ≥30 for the last bin.
QStringList dayCategories(std::size_t bins) {
    QStringList names;
    for (std::size_t day = 0; day < bins; ++day)
        names << (day >= kLastDayBin ? QStringLiteral("≥%1").arg(kLastDayBin)
                                     : QString::number(day));
    return names;
}

std::size_t largestOf(const std::vector<std::size_t>& counts) {
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

std::size_t sumOf(const std::vector<std::size_t>& counts) {
    return std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

// "停滞（整天）", and what the last bin holds when it is there.
QString dayTitle(const QString& measured, std::size_t bins) {
    // With no more than kLastDayBin bins, no bin reaches index kLastDayBin, so there is no
    // open-ended bin to explain.
    if (bins <= kLastDayBin) return QStringLiteral("%1（整天）").arg(measured);
    return QStringLiteral("%1（整天；%2 为 %2 天及以上）").arg(measured).arg(kLastDayBin);
}

// Whole days across, numbered where a bar stands (every fifth day when
// there are many), over the bars' own axis of the same span, which is
// hidden: its names would not fit under thirty narrow bars.
QValueAxis* dayAxis(std::size_t bins, const QString& title) {
    auto* axis = new QValueAxis;
    // Bar i is centred on i, so the span -0.5 to bins - 0.5 lines the ticks up with the bars. For
    // example, 10 bins span -0.5 to 9.5.
    axis->setRange(-0.5, static_cast<qreal>(bins) - 0.5);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    // Beyond kNamedDays (15) bins, only every fifth day is numbered. For example, 20 bins show 0,
    // 5, 10 and 15.
    axis->setTickInterval(bins > kNamedDays ? 5 : 1);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setGridLineVisible(false);
    styleAxis(axis, title);
    return axis;
}

// A chart of parcels by whole days: `sets` stacked on the days' bins.
QChart* dayChart(const QString& title, const QList<QBarSet*>& sets, std::size_t bins,
                 std::size_t largest, const QString& across, QValueAxis** counts) {
    QChart* chart = newChart(title);
    auto* series = new QStackedBarSeries;
    series->append(sets);
    series->setBarWidth(kDayBarWidth);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    QBarCategoryAxis* named = categoryAxis(dayCategories(bins), across);
    // The category axis stays attached to position the bars but is not drawn.
    named->setVisible(false);
    *counts = countAxis(largest, QStringLiteral("件数"));
    place(chart, series, named, *counts);
    QValueAxis* days = dayAxis(bins, across);
    // No series is attached to this axis. It only shows the day numbers across the bottom.
    chart->addAxis(days, Qt::AlignBottom);
    return chart;
}

}  // namespace

QColor stateColour(DeliveryState state) {
    switch (state) {
        case DeliveryState::Signed:
            return {0, 136, 255};  // the detail window's line
        case DeliveryState::OutForDelivery:
            return {255, 128, 0};  // the timeline's times
        case DeliveryState::OtherStep:
            return {255, 80, 128};  // the buttons
        case DeliveryState::Problem:
            return kAttentionColour;
        case DeliveryState::NoInformation:
            break;
    }
    // NoInformation, and any value the switch does not return for, is drawn in grey.
    return {170, 170, 170};
}

// One set per state, each holding its own bar only, so every bar has its
// state's colour.
QChart* stateChart(const ParcelStatistics& figures) {
    QChart* chart = newChart(QStringLiteral("各状态件数"));
    auto* series = new QStackedBarSeries;
    QStringList names;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < kCountedStates.size(); ++i) {
        const DeliveryState state = kCountedStates[i];
        QBarSet* set = barSet(stateText(state), stateColour(state));
        // Set i is zero everywhere but at its own category. For example, with three states, set 1
        // is {0, n1, 0}. Stacked, each category then shows one bar in its own state's colour.
        for (std::size_t j = 0; j < kCountedStates.size(); ++j)
            *set << (i == j ? static_cast<qreal>(figures.total.count(state)) : 0.0);
        series->append(set);
        names << stateText(state);
        largest = std::max(largest, figures.total.count(state));
    }
    series->setBarWidth(kBarWidth);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    place(chart, series, categoryAxis(names, QStringLiteral("状态")),
          countAxis(largest, QStringLiteral("件数")));
    // The category labels already name each bar, so a legend would repeat them.
    chart->legend()->hide();
    return chart;
}

// The first company at the top.
QChart* companyChart(const ParcelStatistics& figures) {
    QChart* chart = newChart(QStringLiteral("各快递公司的状态"));
    auto* series = new QHorizontalStackedBarSeries;
    QStringList names;
    std::size_t largest = 0;
    // A horizontal category axis lists its categories from the bottom up. Reversing the companies
    // puts the first one at the top.
    for (auto company = figures.companies.rbegin(); company != figures.companies.rend();
         ++company) {
        names << companyText(company->company);
        // The axis is sized by each company's `parcels`, the stacked bar's length, rather than by
        // any single state's count.
        largest = std::max(largest, company->parcels);
    }
    for (const DeliveryState state : kCountedStates) {
        QBarSet* set = barSet(stateText(state), stateColour(state));
        for (auto company = figures.companies.rbegin(); company != figures.companies.rend();
             ++company)
            *set << static_cast<qreal>(company->count(state));
        series->append(set);
    }
    series->setBarWidth(kBarWidth);
    // The axes are swapped from the other charts: counts run across the bottom and companies up
    // the left.
    place(chart, series, countAxis(largest, QStringLiteral("件数")),
          categoryAxis(names, QStringLiteral("快递公司")));
    return chart;
}

QChart* transitChart(const ParcelStatistics& figures) {
    const std::vector<std::size_t>& days = figures.transitDays;
    QBarSet* set = barSet(stateText(DeliveryState::Signed), stateColour(DeliveryState::Signed));
    for (const std::size_t count : days) *set << static_cast<qreal>(count);
    QValueAxis* counts = nullptr;
    QChart* chart = dayChart(QStringLiteral("已签收包裹的运输耗时（%1 件）").arg(sumOf(days)),
                             {set}, days.size(), largestOf(days),
                             dayTitle(QStringLiteral("运输耗时"), days.size()), &counts);
    // A single set needs no legend, and the chart title already says what it counts.
    chart->legend()->hide();
    return chart;
}

// The bins from 停滞提醒's day on are drawn in the attention colour, and a
// dashed line marks where that day begins.
QChart* stallChart(const ParcelStatistics& figures) {
    const std::vector<std::size_t>& days = figures.stallDays;
    // The threshold is capped at kLastDayBin, so a longer threshold still colours the open-ended
    // last bin. With no threshold, `from` is past every bin and all bins stay below.
    const std::size_t from = figures.stallThreshold
                                 ? std::min(wholeDays(*figures.stallThreshold), kLastDayBin)
                                 : days.size();
    QBarSet* below = barSet(QStringLiteral("未到停滞提醒"), kStallColour);
    QBarSet* over = barSet(QStringLiteral("已到停滞提醒"), kAttentionColour);
    for (std::size_t day = 0; day < days.size(); ++day) {
        *below << static_cast<qreal>(day < from ? days[day] : 0);
        *over << static_cast<qreal>(day < from ? 0 : days[day]);
    }
    QList<QBarSet*> sets{below};
    if (figures.stallThreshold) {
        sets << over;
    } else {
        // Without a threshold, no series takes `over`, so it is deleted here rather than left
        // unowned.
        delete over;
    }
    QValueAxis* counts = nullptr;
    QChart* chart = dayChart(QStringLiteral("未签收包裹的停滞（%1 件 · %2）")
                                 .arg(sumOf(days))
                                 .arg(stallThresholdText(figures.stallThreshold)),
                             sets, days.size(), largestOf(days),
                             dayTitle(QStringLiteral("停滞"), days.size()), &counts);
    // Without a threshold or with no bins, there is no boundary to mark.
    if (!figures.stallThreshold || days.empty()) return chart;
    auto* line = new QLineSeries;
    line->setName(stallThresholdText(figures.stallThreshold));
    // The line stands between bin from-1 and bin from. For example, a `from` of 3 places it at
    // 2.5.
    const qreal at = static_cast<qreal>(from) - 0.5;
    line->append(at, 0);
    // The line reaches the count axis's top, which is at or above the largest bin.
    line->append(at, counts->max());
    line->setPen(QPen(kThresholdColour, 2, Qt::DashLine));
    chart->addSeries(line);
    // Only the visible day axis is a value axis that shares the bars' span, so the line is
    // attached to it and not to the hidden category axis.
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
        if (axis->isVisible()) line->attachAxis(axis);
    line->attachAxis(counts);
    return chart;
}
