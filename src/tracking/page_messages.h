// What the window's pages tell when asked for what they cannot do (nothing
// selected, nothing typed) and the boxes around other messages. Texts are
// GBK, as the presenter takes them.
#pragma once

#include <QList>
#include <string>

#include "tracking/import_queue.h"
#include "tracking/message_presenter.h"

// 不 再 关 注, 备注… and a detail asked for with no row selected.
UserMessage unwatchUnselectedMessage();
UserMessage nameUnselectedMessage();
UserMessage detailUnselectedMessage();

// 查快递 with no number typed, and a query that failed with `reason` (the
// service's words, quoted as quotedAnswer quotes them).
UserMessage noNumberMessage();
UserMessage queryFailedMessage(const std::string& reason);

// The import window closed on 导入 with nothing typed.
UserMessage emptyImportMessage();
// Files of one import that gave nothing (unreadFilesText).
UserMessage unreadFilesMessage(const QList<UnreadFile>& files);
