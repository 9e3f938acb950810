// What the command line of morvane-track asks for, read by Qt's
// QCommandLineParser: a command and its values, a help or the version to
// print, or a usage error. Nothing here runs anything or prints.
//
//   morvane-track query [--channel N] [--json] [-q] NUMBER
//   morvane-track batch [--channel N] [--output FILE|-] [--format F] [-q] FILE...
//   morvane-track watch [--database FILE] list|add|remove|pass|name [-q] ...
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The exit status of a usage error, as the shell's own tools give it.
inline constexpr int kUsageExit = 2;

enum class Command { Query, Batch, WatchList, WatchAdd, WatchRemove, WatchPass, WatchName };

enum class BatchFormat { Csv, Xlsx, JsonLines };

struct Invocation {
    enum class Action {
        Run,          // run `command`
        ShowHelp,     // print `text` to standard output, exit 0
        ShowVersion,  // print `text` to standard output, exit 0
        UsageError,   // print `text` to standard error, exit kUsageExit
    };
    Action action = Action::UsageError;
    QString text;
    Command command = Command::Query;
    int channel = 1;  // 1 to 3, as SingleQueryController::setChannel takes it
    bool json = false;
    bool quiet = false;  // -q: nothing on standard error but faults
    QString number;      // query, watch add, remove, name; cleaned as every number is
    QString name;        // watch add --name, watch name TEXT
    bool named = false;  // a name was given (an empty one removes it)
    QStringList files;   // batch; "-" is standard input
    QString output;      // batch; empty (or "-" given): standard output
    BatchFormat format = BatchFormat::Csv;
    QString database;  // watch; empty: the window's follow.db
};

// Returns what `arguments` (the program's name first, as main gets them)
// ask for.
Invocation parseInvocation(const QStringList& arguments);

// Returns whether the invocation runs a command that asks the services
// (query, batch, watch add, watch pass).
bool asksServices(const Invocation& invocation);

// Returns the format an output file's name asks for: .csv, .xlsx, .jsonl
// or .ndjson (any case); nothing for any other name.
std::optional<BatchFormat> formatOfFileName(const QString& path);
