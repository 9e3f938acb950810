// The report look the batch and watch lists share.
#pragma once

#include <QString>
#include <QTreeView>
#include <span>

// Gives a list the report look: one selected row at a time, no editing,
// fixed columns of the given widths; `name` is its object name.
void makeReportLook(QTreeView* list, const QString& name, std::span<const int> widths);
