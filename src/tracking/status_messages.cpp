/*
 * Maps each work state of the lists to the phrase the status bar shows.
 */
#include "tracking/status_messages.h"

QString workStateText(WorkState state) {
    switch (state) {
        // Idle breaks out to the closing return, as would a value outside the enum, so both read
        // 待工作.
        case WorkState::Idle:
            break;
        case WorkState::Started:
            return QStringLiteral("开始工作");
        case WorkState::Finished:
            return QStringLiteral("工作完成 ");
        case WorkState::Stopped:
            return QStringLiteral("已停止");
        case WorkState::AwaitingImport:
            return QStringLiteral("等待导入");
        case WorkState::Imported:
            return QStringLiteral("导入成功");
        case WorkState::AwaitingPassLock:
            return QStringLiteral("等待其他追踪");
        case WorkState::PassRefused:
            return QStringLiteral("追踪未运行");
    }
    return QStringLiteral("待工作");
}
