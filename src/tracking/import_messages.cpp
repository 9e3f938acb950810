/*
 * Gives every import fault a reason and an advice line, and joins the faults of unread files into
 * one message: one entry per file, separated by a blank line, each with a head naming the file or
 * the text, then the reason, any count of rows left out, and the advice.
 */
#include "tracking/import_messages.h"

#include <QDir>
#include <QStringList>

namespace {

// Reason and advice come from one switch, so importFaultReason and importFaultAdvice always agree
// for a fault.
struct FaultWords {
    QString reason;
    QString advice;
};

FaultWords wordsFor(ImportFault fault) {
    // Shared advice: format faults suggest saving as another format, size and time faults suggest
    // splitting.
    const QString saveAs = QStringLiteral("请另存为 .xlsx 或 .csv 后再导入");
    const QString split = QStringLiteral("请分成几个较小的文件后再导入");
    switch (fault) {
        case ImportFault::None:
            // None breaks to the empty pair, so both its reason and its advice read empty.
            break;
        case ImportFault::Missing:
            return {QStringLiteral("文件不存在"), QStringLiteral("请确认文件仍在原处后再导入")};
        case ImportFault::NotAFile:
            return {QStringLiteral("不是普通文件（文件夹、管道或设备）"),
                    QStringLiteral("请拖入保存好的 .xlsx、.csv 或 .txt 文件")};
        case ImportFault::Unopenable:
            return {QStringLiteral("文件无法打开"), QStringLiteral("请确认有权限读取该文件")};
        case ImportFault::TooLarge:
            return {QStringLiteral("文件过大"), split};
        case ImportFault::Unsupported:
            return {QStringLiteral("文件格式无法识别"), saveAs};
        case ImportFault::NoSheet:
            return {QStringLiteral("工作簿中没有工作表"), saveAs};
        case ImportFault::Damaged:
            return {QStringLiteral("文件已损坏"), saveAs};
        case ImportFault::OutOfMemory:
            return {QStringLiteral("内存不足"), split};
        case ImportFault::Stalled:
            return {QStringLiteral("读取超时（10 秒没有进展）"),
                    QStringLiteral("请将文件复制到本机后再导入")};
        case ImportFault::OverBudget:
            return {QStringLiteral("读取超时（20 秒内未能读完）"), split};
        case ImportFault::NoWaybill:
            return {QStringLiteral("文件中没有运单号"),
                    QStringLiteral("请确认文件中有运单号一列后再导入")};
        case ImportFault::ListFull:
            // The bound is filled in from kMostListRows, so the message follows the constant.
            return {QStringLiteral("批量列表已满（最多 %1 行）").arg(kMostListRows),
                    QStringLiteral("请先查询或清空列表，再导入其余运单号")};
        case ImportFault::CutAtZero:
            return {QStringLiteral("文件中有零字节，其后的内容未导入"),
                    QStringLiteral("请检查文件，将其余运单号另行导入")};
    }
    return {};
}

}  // namespace

QString importFaultReason(ImportFault fault) { return wordsFor(fault).reason; }

QString importFaultAdvice(ImportFault fault) { return wordsFor(fault).advice; }

QString unreadFilesText(const QList<UnreadFile>& files) {
    QStringList entries;
    for (const UnreadFile& file : files) {
        // A ListFull entry gets a head saying the import was partial; every other fault says
        // nothing was read.
        const bool listFull = file.fault == ImportFault::ListFull;
        const QString path = QDir::toNativeSeparators(file.path);
        // Four heads: list full with or without a path, and other faults with or without a path;
        // an empty path means typed or pasted text.
        const QString head =
            listFull ? (file.path.isEmpty() ? QStringLiteral("部分运单号未导入")
                                            : QStringLiteral("文件未全部导入：%1").arg(path))
            : file.path.isEmpty() ? QStringLiteral("无法导入运单号")
                                  : QStringLiteral("无法读取文件：%1").arg(path);
        const QString leftOut =
            listFull ? QStringLiteral("，其后的 %1 个运单号未导入").arg(file.leftOut) : QString();
        // A typed or pasted text is no file.
        const QString reason = file.path.isEmpty() && file.fault == ImportFault::TooLarge
                                   ? QStringLiteral("导入的内容过大")
                                   : importFaultReason(file.fault);
        // Each entry has three lines: the head, the reason with any left-out note, then the
        // advice.
        entries << head + u'\n' + reason + leftOut + u'\n' + importFaultAdvice(file.fault);
    }
    return entries.join(QStringLiteral("\n\n"));
}
