// The words for a query whose service could not be asked, the same in the
// window and on the command line: the transport's reason, then the line a
// failed row shows in place of its latest step.
#pragma once

#include <QString>

#include "core/query_runs.h"

// Returns why the service could not be asked ("服务器响应超时", "服务器返回
// HTTP 503"); empty when it could.
QString failureReason(const RequestFailure& failure);

// Returns "查询失败：" and `reason` (failureReason's).
QString failedQueryText(const QString& reason);
