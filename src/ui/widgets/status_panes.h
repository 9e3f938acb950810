// The status bar 状态条1: sixteen panes numbered from 0; the even ones carry
// fixed labels, the odd ones the values the batch run, the import and the
// tracking pass write.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "batch/status_values.h"

inline constexpr int kStatusPaneCount = 16;

// Returns the status bar, 20 px high, with every pane at its start text.
QWidget* makeStatusPanes(QWidget* parent);

// Returns the text of a pane; empty when there is no such pane.
QString statusPaneText(const QWidget* bar, int pane);

// Writes one pane; does nothing when there is no such pane.
void setStatusPaneText(QWidget* bar, int pane, const QString& text);

// Writes the given values into panes 1, 3, ..., 15, in that order, and
// leaves every pane without a value as it is. Call on the window thread.
void setStatusPanes(QWidget* bar, const StatusPaneValues& values);

// Calls `clicked` with the pane's number when a left click lands on one of
// `panes`, whose pointer shows a hand.
void onPaneClicked(QWidget* bar, std::initializer_list<int> panes,
                   std::function<void(int pane)> clicked);
