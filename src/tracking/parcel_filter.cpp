/*
 * Names the 筛选 choices, maps delivery states onto them, and implements the list's proxy. The proxy
 * filters rows by the model's State and Attention roles, sorts by SortKey, and emits countsChanged
 * whenever the shown count or the total may have changed.
 */
#include "tracking/parcel_filter.h"

#include "tracking/list_columns.h"

namespace {

// Indexed by the ParcelFilter value, so this order must match the enum's order; Count sets the
// array's size.
constexpr const char16_t* kFilterTexts[static_cast<int>(ParcelFilter::Count)] = {
    u"全部", u"需关注", u"未签收", u"已签收", u"派送中", u"运输中", u"异常件", u"待揽收"};

}  // namespace

QString filterText(ParcelFilter filter) {
    return QString::fromUtf16(kFilterTexts[static_cast<int>(filter)]);
}

// A stored number outside 0..Count-1 gives nullopt; for example, 3 gives Signed.
std::optional<ParcelFilter> filterOfNumber(int number) {
    if (number < 0 || number >= static_cast<int>(ParcelFilter::Count)) return std::nullopt;
    return static_cast<ParcelFilter>(number);
}

// OtherStep counts as 运输中 and NoInformation as 待揽收. Any value not listed in the switch also falls
// through to NoInformation.
ParcelFilter filterOfState(DeliveryState state) {
    switch (state) {
        case DeliveryState::Signed:
            return ParcelFilter::Signed;
        case DeliveryState::OutForDelivery:
            return ParcelFilter::OutForDelivery;
        case DeliveryState::Problem:
            return ParcelFilter::Problem;
        case DeliveryState::OtherStep:
            return ParcelFilter::InTransit;
        case DeliveryState::NoInformation:
            break;
    }
    return ParcelFilter::NoInformation;
}

ParcelListProxy::ParcelListProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(static_cast<int>(ListRole::SortKey));
    // Inserts, removals, resets and layout changes of the proxy itself change the shown count.
    for (const auto counted : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, counted, this, &ParcelListProxy::countsChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ParcelListProxy::countsChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &ParcelListProxy::countsChanged);
}

// Rows hidden from the start change the total only.
void ParcelListProxy::setSourceModel(QAbstractItemModel* rows) {
    QSortFilterProxyModel::setSourceModel(rows);
    for (const auto counted : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(rows, counted, this, &ParcelListProxy::countsChanged);
    connect(rows, &QAbstractItemModel::modelReset, this, &ParcelListProxy::countsChanged);
}

void ParcelListProxy::setFilter(ParcelFilter filter) {
    // Setting the filter already in use does nothing and emits no signal.
    if (filter == filter_) return;
    filter_ = filter;
    invalidateRowsFilter();
    // Emitted after every refilter, even when the number of shown rows stays the same.
    emit countsChanged();
}

void ParcelListProxy::sort(int column, Qt::SortOrder order) {
    // Passing -1 as the sort column makes the base class return to the source order, so 序号 gives
    // the model's own order for either sort direction.
    QSortFilterProxyModel::sort(column == 0 ? -1 : column, order);
}

int ParcelListProxy::sourceRow(int shownRow) const {
    // The bounds are checked against the shown rows before mapping, so any row outside them gives
    // -1.
    if (shownRow < 0 || shownRow >= rowCount()) return -1;
    return mapToSource(index(shownRow, 0)).row();
}

int ParcelListProxy::shownRow(int row) const {
    // Gives -1 without a source model or outside its rows. A hidden row maps to an invalid index,
    // whose row() is -1.
    if (!sourceModel() || row < 0 || row >= sourceModel()->rowCount()) return -1;
    return mapFromSource(sourceModel()->index(row, 0)).row();
}

QString ParcelListProxy::shownText() const {
    const int all = sourceModel() ? sourceModel()->rowCount() : 0;
    // The total is 0 when there is no source model.
    return QStringLiteral("显示 %1 / %2").arg(rowCount()).arg(all);
}

bool ParcelListProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // Only column 0's data is read to judge a row.
    if (filter_ == ParcelFilter::All) return true;
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (filter_ == ParcelFilter::Attention)
        return !row.data(static_cast<int>(ListRole::Attention)).toString().isEmpty();
    const auto state =
        static_cast<DeliveryState>(row.data(static_cast<int>(ListRole::State)).toInt());
    // 未签收 takes every state except Signed, NoInformation included. Every other filter takes only
    // the states that filterOfState maps to it.
    if (filter_ == ParcelFilter::Unsigned) return state != DeliveryState::Signed;
    return filterOfState(state) == filter_;
}
