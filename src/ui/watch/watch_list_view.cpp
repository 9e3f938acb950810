#include "ui/watch/watch_list_view.h"

#include "ui/lists/report_look.h"

namespace {

struct Column {
    const char16_t* title;
    int width;
};

}  // namespace

QTreeWidget* makeWatchList(QWidget* parent) {
    // 备注, the name the user gave a parcel, comes last, past the columns
    // the list has always had.
    static const Column columns[6] = {{u"序号", 50},      {u"关注时间", 150}, {u"快递公司", 100},
                                      {u"快递单号", 150}, {u"运单状态", 510}, {u"备注", 120}};
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(6);
    QStringList titles;
    int widths[6];
    for (int i = 0; i < 6; ++i) {
        titles << QString::fromUtf16(columns[i].title);
        widths[i] = columns[i].width;
    }
    list->setHeaderLabels(titles);
    makeReportLook(list, QStringLiteral("超级列表框_关注列表"), widths);
    return list;
}
