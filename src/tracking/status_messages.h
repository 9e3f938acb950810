// The words of the lists' work state, as the status bar shows it.
#pragma once

#include <QString>

#include "tracking/work_status.h"

// Returns 待工作, 开始工作, 工作完成 (with a trailing blank), 已停止, 等待导入,
// 导入成功, 等待其他追踪 or 追踪未运行.
QString workStateText(WorkState state);
