// The 统计 window alone, on the figures of a seller's day: every number a
// chart draws is in one of its tables, each chart names itself and its
// axes, the window and its charts fit at 1000x625 (at this process's scale
// factor; the suite runs these again at 2) and on a small screen, and
// 保存图片… writes a PNG or an SVG, or says why not. The screenshot of the
// window goes to UI_SCREENSHOT_DIR (docs/screenshots) when that is set,
// else to the build folder.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QScrollBar>
#include <QSet>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QValueAxis>

#include "batch/parcel_statistics.h"
#include "core/duration_text.h"
#include "recording_presenter.h"
#include "text/charset.h"
#include "ui/stats/chart_picture.h"
#include "ui/stats/statistics_charts.h"
#include "ui/stats/statistics_window.h"

namespace {

constexpr std::int64_t kDay = 86400;
const std::int64_t kNow = readDateText("2024-03-10 12:00:00").value();

std::string stepAgo(std::int64_t seconds, const char* contextUtf8) {
    const std::int64_t at = kNow - seconds;
    const std::int64_t days = at / kDay;
    const std::int64_t rest = at % kDay;
    // Back from 2024-03-10 by whole days, as the lists write a step's time.
    const QDate date = QDate(2024, 3, 10).addDays(days - kNow / kDay);
    const QString time = QStringLiteral("%1 %2:%3:00")
                             .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                             .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                             .arg(rest % 3600 / 60, 2, 10, QLatin1Char('0'));
    return time.toStdString() + " " + gbk(contextUtf8);
}

// Most parcels take two to four days, a few much longer.
constexpr std::int64_t kTransitDays[] = {2, 3, 2, 4, 3, 1, 5, 3, 2, 6, 3, 4, 2, 9, 3, 2, 4, 7};

// A seller's day: eight companies of different sizes, every state, signed
// parcels of one to nine days, stalls up to forty days, rows no query named
// a company for.
ParcelStatistics aSellersDay() {
    const struct {
        const char* company;
        int parcels;
    } companies[] = {{"中通", 120},    {"圆通", 85},     {"韵达", 64},   {"申通", 40},
                     {"极兔速递", 25}, {"顺丰速运", 18}, {"邮政EMS", 6}, {"", 12}};
    std::vector<ParcelRow> rows;
    int n = 0;
    for (const auto& company : companies) {
        for (int i = 0; i < company.parcels; ++i, ++n) {
            ParcelRow row;
            row.company = gbk(company.company);
            if (!*company.company) {
                row.latestStep = gbk("无物流信息");
                rows.push_back(row);
                continue;
            }
            const int kind = n % 10;
            if (kind < 5) {
                row.state = DeliveryState::Signed;
                row.latestStep = stepAgo((n % 4 + 1) * 3600, "【杭州市】快件已签收");
                row.transit = spanText(
                    kTransitDays[static_cast<std::size_t>(n) % std::size(kTransitDays)] * kDay +
                    (n % 20) * 3600);
            } else if (kind < 7) {
                row.state = DeliveryState::OtherStep;
                row.latestStep = stepAgo((n * 13 % 41) * kDay + 3600, "快件已到达转运中心");
            } else if (kind < 9) {
                row.state = DeliveryState::OutForDelivery;
                row.latestStep = stepAgo((n % 3) * 3600 + 1800, "派件员：王师傅 正在为您派件");
            } else {
                row.state = DeliveryState::Problem;
                row.latestStep = stepAgo(2 * kDay, "收件人拒收，快件退回中");
            }
            rows.push_back(row);
        }
    }
    return parcelStatistics(rows, kNow, 3 * kDay);
}

QString cell(const QAbstractItemModel& table, int row, int column) {
    return table.index(row, column).data().toString();
}

QString countText(qreal value) { return QString::number(static_cast<qlonglong>(value)); }

class StatisticsChartsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setFigures(QStringLiteral("批量查询"), figures);
        window.fitInto(QRect(0, 0, 1920, 1080), {});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QChartView* chart(const char* name) {
        return window.findChild<QChartView*>(QString::fromUtf8(name));
    }
    QAbstractItemModel& table(const char* name) {
        return *window.findChild<QTreeView*>(QString::fromUtf8(name))->model();
    }
    QList<QBarSet*> barSets(const char* name) {
        for (QAbstractSeries* series : chart(name)->chart()->series())
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) return bars->barSets();
        return {};
    }
    QStringList categories(const char* name) {
        for (QAbstractAxis* axis : chart(name)->chart()->axes())
            if (auto* named = qobject_cast<QBarCategoryAxis*>(axis)) return named->categories();
        return {};
    }

    ParcelStatistics figures = aSellersDay();
    RecordingPresenter presenter;
    StatisticsWindow window{presenter, nullptr, nullptr};
};

TEST_F(StatisticsChartsTest, EveryNumberAChartDrawsIsInATable) {
    QAbstractItemModel& companies = table("按快递公司");
    ASSERT_EQ(companies.rowCount(), 9);
    const int total = companies.rowCount() - 1;
    ASSERT_EQ(cell(companies, total, 0), QStringLiteral("合计"));
    EXPECT_EQ(cell(companies, total, 1), QStringLiteral("370"));

    // 状态: one bar per state in the counters' order, each the 合计's count.
    const QList<QBarSet*> states = barSets("状态");
    ASSERT_EQ(states.size(), 5);
    EXPECT_EQ(categories("状态"), (QStringList{"已签收", "派送中", "运输中", "异常件", "待揽收"}));
    for (int s = 0; s < 5; ++s)
        for (int bar = 0; bar < 5; ++bar)
            EXPECT_EQ(countText(states[s]->at(bar)),
                      bar == s ? cell(companies, total, 2 + s) : QStringLiteral("0"));

    // 快递公司: each company's bar stacks its states; the first at the top.
    const QList<QBarSet*> stacked = barSets("快递公司");
    ASSERT_EQ(stacked.size(), 5);
    const QStringList names = categories("快递公司");
    ASSERT_EQ(names.size(), total);
    for (int c = 0; c < total; ++c) {
        const int row = total - 1 - c;
        EXPECT_EQ(names[c], cell(companies, row, 0));
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(countText(stacked[s]->at(c)), cell(companies, row, 2 + s)) << c << " " << s;
    }

    // The distributions beside their tables of days.
    for (const auto& [name, days] :
         {std::pair{"运输耗时", "运输耗时分布"}, std::pair{"停滞", "停滞分布"}}) {
        SCOPED_TRACE(name);
        QAbstractItemModel& numbers = table(days);
        const QList<QBarSet*> sets = barSets(name);
        ASSERT_FALSE(sets.isEmpty());
        ASSERT_EQ(categories(name).size(), numbers.rowCount());
        EXPECT_GT(numbers.rowCount(), 5);
        for (int day = 0; day < numbers.rowCount(); ++day) {
            qreal drawn = 0;
            for (const QBarSet* set : sets) drawn += set->at(day);
            EXPECT_EQ(countText(drawn), cell(numbers, day, 1)) << day;
        }
    }
    EXPECT_EQ(cell(table("停滞分布"), 30, 0), QStringLiteral("30 天及以上"));
}

TEST_F(StatisticsChartsTest, ChartsNameThemselvesTheirAxesAndTheReminder) {
    const std::pair<const char*, const char*> expected[] = {
        {"状态", "各状态件数"},
        {"快递公司", "各快递公司的状态"},
        // Every signed parcel of the day has a 运输耗时, every unsigned one
        // that a query named a company for a 停滞.
        {"运输耗时", "已签收包裹的运输耗时（%1 件）"},
        {"停滞", "未签收包裹的停滞（%1 件 · 停滞提醒：3 天）"},
    };
    const std::size_t signedParcels = figures.total.count(DeliveryState::Signed);
    const std::size_t stalled =
        figures.total.parcels - signedParcels - figures.total.count(DeliveryState::NoInformation);
    for (const auto& [name, title] : expected) {
        SCOPED_TRACE(name);
        QChartView* view = chart(name);
        ASSERT_NE(view, nullptr);
        QString wanted = QString::fromUtf8(title);
        if (wanted.contains(u'%'))
            wanted = wanted.arg(std::string_view(name) == "停滞" ? stalled : signedParcels);
        EXPECT_EQ(view->chart()->title(), wanted);
        EXPECT_EQ(view->accessibleName(), wanted);
        EXPECT_TRUE(view->accessibleDescription().startsWith(QStringLiteral("各数字见表格 ")));
        int titled = 0;
        for (QAbstractAxis* axis : view->chart()->axes())
            if (axis->isVisible()) titled += axis->titleText().isEmpty() ? 0 : 1;
        EXPECT_EQ(titled, 2);
    }
    // 停滞提醒's line stands where its third day begins, over the whole
    // height, and the bars from that day on are the attention colour's.
    QLineSeries* line = nullptr;
    for (QAbstractSeries* series : chart("停滞")->chart()->series())
        if (auto* found = qobject_cast<QLineSeries*>(series)) line = found;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name(), QStringLiteral("停滞提醒：3 天"));
    ASSERT_EQ(line->count(), 2);
    EXPECT_EQ(line->at(0).x(), 2.5);
    EXPECT_EQ(line->at(1).x(), 2.5);
    const QList<QBarSet*> stall = barSets("停滞");
    ASSERT_EQ(stall.size(), 2);
    EXPECT_EQ(stall[1]->at(2), 0);
    EXPECT_GT(stall[1]->at(3) + stall[1]->at(30), 0);
    EXPECT_EQ(stall[0]->at(30), 0);
}

// Each part inside the window at this scale, the table's columns without
// scrolling, each chart's plot a good part of its view; then once more on a
// small screen, where the window gives way.
TEST_F(StatisticsChartsTest, FitsTheWindowAtThisScale) {
    const qreal scale = window.devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(scale, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    EXPECT_EQ(window.size(), QSize(StatisticsWindow::kWidth, StatisticsWindow::kHeight));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("图表"));
    ASSERT_NE(tabs, nullptr);
    auto* companies = window.findChild<QTreeView*>(QStringLiteral("按快递公司"));
    EXPECT_EQ(companies->horizontalScrollBar()->maximum(), 0);
    const QRect inside = window.rect();
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // 时效预测 is a table, not a chart.
        if (tabs->tabText(tab) == QStringLiteral("时效预测")) continue;
        tabs->setCurrentIndex(tab);
        QApplication::processEvents();
        QChartView* view = window.shownChart();
        ASSERT_NE(view, nullptr);
        SCOPED_TRACE(view->objectName().toStdString());
        const QRect placed(view->mapTo(&window, QPoint(0, 0)), view->size());
        EXPECT_TRUE(inside.contains(placed));
        const QRectF plot = view->chart()->plotArea();
        EXPECT_TRUE(QRectF(view->rect()).contains(plot));
        EXPECT_GT(plot.width(), view->width() * 0.6);
        EXPECT_GT(plot.height(), view->height() * 0.45);
    }
    tabs->setCurrentIndex(tabs->indexOf(chart("停滞")->parentWidget()));
    QApplication::processEvents();
    const QPixmap shot = window.grab();
    EXPECT_EQ(shot.deviceIndependentSize().toSize(), window.size());
    EXPECT_EQ(shot.size(), (window.size() * scale));
    const QString folder =
        qEnvironmentVariable("UI_SCREENSHOT_DIR", QStringLiteral(SCREENSHOT_DIR));
    QDir().mkpath(folder);
    const QString name = scale == 1 ? QStringLiteral("statistics.png")
                                    : QStringLiteral("statistics@%1x.png").arg(scale);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name)));

    window.fitInto(QRect(0, 0, 683, 384), {});
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(683, 384));
    EXPECT_GT(window.shownChart()->chart()->plotArea().height(), 40);
}

// The window opens with the focus on its table; while the keyboard is in
// use the table carries the focus mark over its rows, which stay drawn.
TEST_F(StatisticsChartsTest, TheTableDrawsItsRowsUnderTheKeyboardMark) {
    auto* table = window.findChild<QTreeView*>(QStringLiteral("按快递公司"));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(table->hasFocus());
    // 合计, a row the keys below never select.
    const QRect totalRow =
        table->visualRect(table->model()->index(table->model()->rowCount() - 1, 0));
    const auto inkIn = [&] {
        const QImage picture = table->viewport()->grab().toImage();
        int ink = 0;
        for (int y = totalRow.top() + 3; y < totalRow.bottom() - 2; ++y)
            for (int x = totalRow.left() + 3; x < totalRow.right(); ++x)
                ink += qGray(picture.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    ASSERT_GT(inkIn(), 10) << "合计 is written";
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_GT(inkIn(), 10) << "the rows under the keyboard mark";
}

TEST_F(StatisticsChartsTest, SavesTheChartShownAsPngOrSvg) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QChartView* view = chart("状态");
    const QString png = folder.filePath(QStringLiteral("状态.png"));
    ASSERT_EQ(saveChartPicture(*view, png), QString());
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view->size() * 2);
    // Each state's bar in its colour.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y) | 0xFF000000u);
    for (const DeliveryState state : kCountedStates)
        EXPECT_TRUE(colours.contains(stateColour(state).rgb())) << static_cast<int>(state);

    const QString svg = folder.filePath(QStringLiteral("状态.SVG"));
    EXPECT_EQ(pictureKindOf(svg), PictureKind::Svg);
    EXPECT_EQ(pictureKindOf(png), PictureKind::Png);
    ASSERT_EQ(saveChartPicture(*view, svg), QString());
    QFile written(svg);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<svg")));
    EXPECT_TRUE(text.contains(QStringLiteral("<title>各状态件数</title>")));
    EXPECT_TRUE(QSvgRenderer(svg).isValid());

    // A folder that is not there: the reason, and no file.
    const QString nowhere = folder.filePath(QStringLiteral("没有/图.png"));
    EXPECT_FALSE(saveChartPicture(*view, nowhere).isEmpty());
    EXPECT_FALSE(QFile::exists(nowhere));
}

}  // namespace
