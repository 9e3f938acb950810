// A command run as main runs it, in this process, with what it printed.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "cli/run_command.h"

struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Runs `morvane-track ARGUMENTS` in `environment`, standard output and
// standard error captured.
inline Ran runCommand(const QStringList& arguments, const CommandEnvironment& environment) {
    const Invocation invocation =
        parseInvocation(QStringList{QStringLiteral("morvane-track")} + arguments);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = runInvocation(invocation, environment);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}
