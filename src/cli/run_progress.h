// How far a batch run or a tracking pass got, on standard error. On a
// terminal one line, redrawn in place as rows are done and each second:
// rows done of all, the share, the time left, the rate and the counts by
// state as the status bar has them (已签收, 派送中, 运输中, 异常件, 待揽收).
// Elsewhere nothing until the summary line at the end. Rows whose service
// could not be asked are counted apart (失败), after the states, once any is.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "tracking/work_status.h"

class RunProgress : public QObject {
    Q_OBJECT
  public:
    // `shown`: standard error is a terminal.
    RunProgress(int total, bool shown, QObject* parent = nullptr);

    // A row was done whose latest step is in `state`.
    void rowDone(DeliveryState state);
    // A row was done whose service could not be asked: counted apart, as
    // 失败.
    void rowFailed();
    int done() const { return done_; }

    // Says `text` on a line of its own above the progress line (what the run
    // waits for), and after the position on the line itself until the
    // first row is done.
    void note(const QString& text);

    // Returns the line as it is drawn `elapsedMs` after the start.
    QString line(qint64 elapsedMs) const;

    // Takes the line away; returns the summary line: the rows done of all,
    // the counts by state and the time taken, "已停止" first when stopped.
    QString finish(bool stopped);

  private:
    // Each state's name, `between`, its count; parted by `separator`.
    QString countsText(const QString& between, const QString& separator) const;
    void redraw();

    int total_;
    int done_ = 0;
    QString note_;
    bool shown_;
    StateCounters counters_;
    QElapsedTimer clock_;
    QTimer tick_;
};

// Returns `seconds` as "m:ss", or "h:mm:ss" from an hour on.
QString clockText(qint64 seconds);

// Returns `text` cut to `columns` columns of a terminal, where CJK and
// other wide characters take two.
QString cutToColumns(const QString& text, int columns);
