/*
 * Fills a menu with items that copy a parcel's pickup code and courier phone to the clipboard,
 * each converted from GBK once when the menu is built.
 */
#include "ui/lists/pickup_copies.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "tracking/gbk_qstring.h"

void addPickupCopies(QMenu& menu, const PickupInfo& info) {
    const QString code = fromGbk(info.code);
    const QString phone = fromGbk(info.courierPhone);
    QAction* copyCode = menu.addAction(QStringLiteral("复制取件码"),
                                       [code] { QApplication::clipboard()->setText(code); });
    // The code item is always added but greyed when the code is empty; the phone item is added
    // only when there is a phone.
    copyCode->setEnabled(!code.isEmpty());
    if (!phone.isEmpty())
        menu.addAction(QStringLiteral("复制派件员电话"),
                       [phone] { QApplication::clipboard()->setText(phone); });
}
