/*
 * Maps each transport fault to a short reason, and prefixes a reason with 查询失败： to make a failed
 * row's cell text.
 */
#include "tracking/failure_text.h"

QString failureReason(const RequestFailure& failure) {
    switch (failure.fault) {
        // None breaks out to the empty return, which callers read as a service that answered.
        case RequestFault::None:
            break;
        case RequestFault::NoClient:
            return QStringLiteral("无法发出请求");
        case RequestFault::NameUnknown:
            return QStringLiteral("无法解析服务器名称");
        case RequestFault::Refused:
            return QStringLiteral("无法连接服务器");
        case RequestFault::TimedOut:
            return QStringLiteral("服务器响应超时");
        case RequestFault::Tls:
            return QStringLiteral("安全连接（TLS）失败");
        case RequestFault::Dropped:
            return QStringLiteral("连接中断");
        case RequestFault::TooLarge:
            return QStringLiteral("应答过大");
        case RequestFault::Stopped:
            return QStringLiteral("查询已停止");
        case RequestFault::HttpStatus:
            // The status number is filled in, so httpStatus 503 gives 服务器返回 HTTP 503.
            return QStringLiteral("服务器返回 HTTP %1").arg(failure.httpStatus);
        case RequestFault::Unreadable:
            return QStringLiteral("无法读取服务器的应答");
    }
    return {};
}

QString failedQueryText(const QString& reason) { return QStringLiteral("查询失败：") + reason; }
