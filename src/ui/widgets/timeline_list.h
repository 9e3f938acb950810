// A history shown as rows of labels copied from template labels on a carrier
// widget that scrolls inside a clipping canvas.
//
// States, in order: empty -> carrier attached -> templates complete -> built.
// Every operation called before its state is reached does nothing. Invariants
// once built:
//  1. rowCount <= capacityLines * columns; a row's copies sit at the template
//     position moved down by its line times the row pitch.
//  2. Copies are pooled: copy k of every template belongs to row k; rows past
//     rowCount keep their copies, hidden, for the next fill.
//  3. carrierTop0 + carrierHeight0 - carrier height <= carrier top <= carrierTop0.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <string>
#include <vector>

class TimelineList : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCoordinateLimit = 32627;
    static constexpr int kWheelStep = 50;

    void attachCarrier(QWidget* carrier, bool keepTemplateVisibility);
    void addTemplate(QLabel* label);
    void completeTemplates(int columns);
    void build(int initialRows, int verticalGap, int horizontalGap);
    void attachScrollBar(QScrollBar* bar, int viewportHeight);
    int rowCount() const { return rowCount_; }
    void clearRows();
    void addRows(int n);
    void setColumnTexts(const QLabel* templateLabel, int firstRow, const QStringList& texts);
    void onScrollBarMoved();
    void scrollByWheel(int direction);

    // Returns the copy of a template shown in row (from 1); null when that
    // copy was never made or the label is not a template.
    QLabel* rowLabel(const QLabel* templateLabel, int row) const;
    int capacityLines() const { return capacityLines_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Template {
        QLabel* label;
        int top, left, height, width;
        bool visible;
        std::vector<QLabel*> copies;
    };

    Template* findTemplate(const QLabel* label);
    const Template* findTemplate(const QLabel* label) const;
    QLabel* makeCopy(const Template& t) const;
    void resetCopy(const Template& t, QLabel* copy) const;
    void appendRows(int n);
    void fitCarrierHeight();
    void clampScroll();
    void syncScrollBar();

    QPointer<QWidget> carrier_;
    int carrierTop0_ = 0, carrierWidth0_ = 0, carrierHeight0_ = 0;
    bool keepTemplateVisibility_ = false;
    std::vector<Template> templates_;
    int rowTop_ = 0, rowLeft_ = 0, rowWidth_ = 0, rowHeight_ = 0;
    int columns_ = 1;
    int verticalGap_ = 0, horizontalGap_ = 0;
    int capacityLines_ = 0;
    int wheelStep_ = 0;
    int rowCount_ = 0;
    QPointer<QScrollBar> scrollBar_;
    int viewportHeight_ = 0;
    bool templatesComplete_ = false;
    bool built_ = false;
};

// Fills a list with one row per step: times in the first template's column,
// contexts in the second's (texts are GBK). Leaves the list at its top.
void showHistory(TimelineList& list, const QLabel* timeTemplate, const QLabel* textTemplate,
                 const std::vector<std::string>& times, const std::vector<std::string>& contexts);
