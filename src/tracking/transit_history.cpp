/*
 * Holds one sample per waybill of signed parcels and builds a shared ArrivalEstimator from them.
 * The learn methods only add samples and mark learned_; refresh() turns them into a new estimator
 * and signals it. Batch records are also queued and written to the store in groups.
 */
#include "tracking/transit_history.h"

#include "batch/transit_records.h"

TransitHistory::TransitHistory(WatchStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

void TransitHistory::load() {
    // learned_ is set even when the store held nothing, so the first refresh always builds an
    // estimator and emits estimatorChanged.
    for (const TransitRecord& record : store_.readTransits()) learn(record);
    learned_ = true;
    refresh();
}

// Only adds samples; the caller calls refresh() to build a new estimator from them.
void TransitHistory::learnRows(const std::vector<WatchListRow>& rows) {
    for (const WatchListRow& row : rows)
        if (auto record = transitRecordOf(row.waybill, row.company, row.journey)) learn(*record);
}

// Only reports found ok count, and only those transitRecordOf accepts. With keep, the 500th queued
// record writes the whole group at once.
void TransitHistory::learnReport(const RowReport& report, bool keep) {
    if (!report.ok) return;
    auto record =
        transitRecordOf(report.waybill, report.record.companyName, journeyOf(report.result));
    if (!record) return;
    learn(*record);
    if (!keep) return;
    unkept_.push_back(std::move(*record));
    if (unkept_.size() >= kKeptTogether) keepLearned();
}

// What cannot be kept is still learned from in this run of the program.
void TransitHistory::keepLearned() {
    // The failure is not looked at, and the queue is cleared either way, so records that fail to
    // be written are not tried again.
    if (unkept_.empty()) return;
    WriteFailure failure;
    store_.keepTransits(unkept_, failure);
    unkept_.clear();
}

void TransitHistory::refresh() {
    if (!learned_) return;
    learned_ = false;
    std::vector<TransitSample> samples;
    samples.reserve(samples_.size());
    for (const auto& [waybill, sample] : samples_) samples.push_back(sample);
    // A new estimator object is made rather than changing the old one, so anyone still holding the
    // old pointer keeps a consistent estimator.
    estimator_ = std::make_shared<const ArrivalEstimator>(samples);
    emit estimatorChanged();
}

void TransitHistory::learn(const TransitRecord& record) {
    const std::optional<TransitSample> sample = sampleOf(record);
    if (!sample) return;
    // One per waybill: the newer signing.
    const auto [kept, added] = samples_.try_emplace(record.waybill, *sample);
    if (!added) {
        // An older signing, or the same sample again, changes nothing and does not mark learned_.
        // So a list read twice does not rebuild the estimator.
        if (kept->second.signedAt > sample->signedAt || kept->second == *sample) return;
        kept->second = *sample;
    }
    learned_ = true;
}
