/*
 * Builds the UserMessage boxes the window's pages show. Each text and title is worded as a
 * QString, converted to GBK with toGbk, and paired with the icon the case calls for.
 */
#include "tracking/page_messages.h"

#include "tracking/gbk_qstring.h"
#include "tracking/import_messages.h"
#include "tracking/visible_text.h"

namespace {

// Converts both texts to GBK. Every message here except queryFailedMessage is built through it.
UserMessage message(const QString& text, const QString& title, MessageIcon icon) {
    return {toGbk(text), toGbk(title), icon};
}

}  // namespace

UserMessage unwatchUnselectedMessage() {
    return message(QStringLiteral("请选中需要取消关注的运单号！"), QStringLiteral("不再关注"),
                   MessageIcon::Warning);
}

UserMessage nameUnselectedMessage() {
    return message(QStringLiteral("请选中需要备注的运单号！"), QStringLiteral("备注"),
                   MessageIcon::Warning);
}

UserMessage detailUnselectedMessage() {
    return message(QStringLiteral("请双击需要查看的单号！"), QStringLiteral("获取关注信息"),
                   MessageIcon::Question);
}

UserMessage noNumberMessage() {
    return message(QStringLiteral("请输入运单号后，再进行查询！"), QStringLiteral("查快递"),
                   MessageIcon::Information);
}

// The GBK reason is read back into a QString so quotedAnswer can quote it, then turned into GBK
// again together with the title.
UserMessage queryFailedMessage(const std::string& reason) {
    // The reason is the service's own answer: quoted, never a page of it.
    return {toGbk(quotedAnswer(fromGbk(reason))), toGbk(QStringLiteral("查询失败")),
            MessageIcon::Error};
}

UserMessage emptyImportMessage() {
    return message(QStringLiteral("您还未输入运单号，请输入后，再进行导入！"),
                   QStringLiteral("导入运单"), MessageIcon::Error);
}

// The wording comes whole from unreadFilesText; only the title and icon around it are set here.
UserMessage unreadFilesMessage(const QList<UnreadFile>& files) {
    return message(unreadFilesText(files), QStringLiteral("导入运单"), MessageIcon::Error);
}
