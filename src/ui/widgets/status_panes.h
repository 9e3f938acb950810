// The status bar 状态条1: sixteen panes numbered from 0; the even ones carry
// fixed labels, the odd ones the lists' work status: pane 1 the work state,
// 3 the batch list's row count after an import, 5 the row a run is at, and
// 7 to 15 the counts of 已签收, 派送中, 运输中, 异常件 and 待揽收.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "tracking/work_status.h"

inline constexpr int kStatusPaneCount = 16;

// Returns the status bar, 20 px high, with every pane at its start text.
QWidget* makeStatusPanes(QWidget* parent);

// Returns the text of a pane; empty when there is no such pane.
QString statusPaneText(const QWidget* bar, int pane);

// Writes one pane; does nothing when there is no such pane.
void setStatusPaneText(QWidget* bar, int pane, const QString& text);

// Writes the status into panes 1, 3, ..., 15; a part without a value shows
// an empty pane. Call on the window thread.
void showWorkStatus(QWidget* bar, const WorkStatus& status);

// Returns the delivery state whose count pane `pane` (7 to 15) or its label
// (the pane before) shows; nullopt for any other pane.
std::optional<DeliveryState> countedStateOfPane(int pane);

// Calls `clicked` with the pane's number when a left click lands on one of
// `panes`, whose pointer shows a hand.
void onPaneClicked(QWidget* bar, std::initializer_list<int> panes,
                   std::function<void(int pane)> clicked);
