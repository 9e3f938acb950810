/*
 * Turns the program's argument list into an Invocation through up to three nested
 * QCommandLineParser passes. parseInvocation handles -h and -V and picks the command, parseWatch
 * handles the watch group's own options and picks the subcommand, and parseCommand parses the
 * chosen command's options before commandValues checks and copies them. The two outer passes treat
 * everything after the first positional as positional, so a command's options pass down unread.
 * Each pass rebuilds the list with a usage name in front, because the parser skips the first
 * element. A failure at any step returns at once as a UsageError naming the level that failed.
 */
#include "cli/invocation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "cli/help_texts.h"
#include "tracking/parcel_input.h"

namespace {

// Used as the usage name of the top level and as the prefix of the version text.
const QString kProgram = QStringLiteral("morvane-track");
// As the value of --output, it stands for standard output; commandValues turns it into an empty
// output.
const QString kStandardOutput = QStringLiteral("-");

// The options, each named once; a command takes the ones it needs.
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("show the help"));
// -V, as -v means verbose in most tools.
const QCommandLineOption kVersion({QStringLiteral("V"), QStringLiteral("version")},
                                  QStringLiteral("show the version"));
// commandValues accepts only the exact texts 1, 2 and 3 for its value.
const QCommandLineOption kChannel({QStringLiteral("c"), QStringLiteral("channel")},
                                  QStringLiteral("the service to ask"), QStringLiteral("N"));
const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("print JSON"));
const QCommandLineOption kOutput({QStringLiteral("o"), QStringLiteral("output")},
                                 QStringLiteral("the output file"), QStringLiteral("FILE"));
const QCommandLineOption kFormat({QStringLiteral("f"), QStringLiteral("format")},
                                 QStringLiteral("the output format"), QStringLiteral("F"));
const QCommandLineOption kName({QStringLiteral("n"), QStringLiteral("name")},
                               QStringLiteral("the parcel's name"), QStringLiteral("TEXT"));
const QCommandLineOption kQuiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                QStringLiteral("nothing on standard error but faults"));
const QCommandLineOption kDatabase({QStringLiteral("d"), QStringLiteral("database")},
                                   QStringLiteral("the watch list's file"), QStringLiteral("FILE"));

// With who "morvane-track batch" and message "no file given", the text is "morvane-track batch: no
// file given", a newline, then "Try 'morvane-track batch --help'." and a final newline.
Invocation usageError(const QString& who, const QString& message) {
    Invocation invocation;
    invocation.action = Invocation::Action::UsageError;
    invocation.text = who + QStringLiteral(": ") + message + QStringLiteral("\nTry '") + who +
                      QStringLiteral(" --help'.\n");
    return invocation;
}

// Only action and text are set; every other field keeps its default.
Invocation printing(Invocation::Action action, const QString& text) {
    Invocation invocation;
    invocation.action = action;
    invocation.text = text;
    return invocation;
}

// The same list both registers the command's options on its parser and tells commandValues which
// options it may read. -h is added separately by parseCommand. Every list holds kQuiet. An
// out-of-range value gets no options.
QList<QCommandLineOption> optionsOf(Command command) {
    switch (command) {
        case Command::Query:
            return {kChannel, kJson, kQuiet};
        case Command::Batch:
            return {kChannel, kOutput, kFormat, kQuiet};
        case Command::WatchList:
            return {kDatabase, kJson, kQuiet};
        case Command::WatchAdd:
            return {kDatabase, kChannel, kName, kQuiet};
        case Command::WatchRemove:
        case Command::WatchName:
            return {kDatabase, kQuiet};
        case Command::WatchPass:
            return {kDatabase, kChannel, kJson, kQuiet};
    }
    return {};
}

// Exact, case-sensitive match, so "List" is reported as an unknown command.
std::optional<Command> watchCommandNamed(const QString& name) {
    if (name == QLatin1String("list")) return Command::WatchList;
    if (name == QLatin1String("add")) return Command::WatchAdd;
    if (name == QLatin1String("remove")) return Command::WatchRemove;
    if (name == QLatin1String("pass")) return Command::WatchPass;
    if (name == QLatin1String("name")) return Command::WatchName;
    return std::nullopt;
}

// The positional arguments a command takes: how many, and what a wrong
// count is told.
struct Positionals {
    // least and most bound the positional count. missing is the message given when there are fewer
    // than least.
    qsizetype least;
    qsizetype most;  // -1: no limit
    QString missing;
};

// Batch takes one or more files. WatchName takes exactly two (number and name). WatchList and
// WatchPass take none, so they never use the empty message.
Positionals positionalsOf(Command command) {
    switch (command) {
        case Command::Query:
        case Command::WatchAdd:
        case Command::WatchRemove:
            return {1, 1, QStringLiteral("no waybill number given")};
        case Command::Batch:
            return {1, -1, QStringLiteral("no file given")};
        case Command::WatchList:
        case Command::WatchPass:
            return {0, 0, {}};
        case Command::WatchName:
            return {2, 2, QStringLiteral("give a waybill number and a name")};
    }
    return {0, 0, {}};
}

// Reads the values of one command from its parsed options and arguments.
Invocation commandValues(Command command, const QCommandLineParser& parser,
                         const QString& watchDatabase) {
    const QString who = commandName(command);
    Invocation invocation;
    invocation.action = Invocation::Action::Run;
    invocation.command = command;
    const QList<QCommandLineOption> options = optionsOf(command);
    // Guards reads so that only options this command registered are read, matched by their names.
    const auto takes = [&options](const QCommandLineOption& option) {
        return std::any_of(
            options.begin(), options.end(),
            [&option](const QCommandLineOption& own) { return own.names() == option.names(); });
    };

    const QStringList positional = parser.positionalArguments();
    const Positionals wanted = positionalsOf(command);
    // "batch" with no files has 0 < 1 and reports "no file given". "query A B" has most 1, so
    // positional.at(1), "B", is named as unexpected.
    if (positional.size() < wanted.least) return usageError(who, wanted.missing);
    if (wanted.most >= 0 && positional.size() > wanted.most)
        return usageError(
            who, QStringLiteral("unexpected argument '%1'").arg(positional.at(wanted.most)));

    // Without --channel the default channel 1 stays. Values such as "01" or " 2" fail the exact
    // comparison.
    if (takes(kChannel) && parser.isSet(kChannel)) {
        const QString channel = parser.value(kChannel);
        if (channel != QLatin1String("1") && channel != QLatin1String("2") &&
            channel != QLatin1String("3"))
            return usageError(
                who, QStringLiteral("invalid channel '%1' (choose 1, 2 or 3)").arg(channel));
        invocation.channel = channel.toInt();
    }
    invocation.json = takes(kJson) && parser.isSet(kJson);
    // Read without takes, because every command's option list holds kQuiet.
    invocation.quiet = parser.isSet(kQuiet);

    // --database can come before the subcommand (watchDatabase) or after it, but not both.
    // parseWatch already rejects an empty value there, so an empty watchDatabase here means it was
    // not given.
    if (takes(kDatabase)) {
        if (parser.isSet(kDatabase) && !watchDatabase.isEmpty())
            return usageError(who, QStringLiteral("--database given twice"));
        invocation.database = parser.isSet(kDatabase) ? parser.value(kDatabase) : watchDatabase;
        // An empty result is an error only when some --database was given. With neither, database
        // stays empty.
        if ((parser.isSet(kDatabase) || !watchDatabase.isEmpty()) && invocation.database.isEmpty())
            return usageError(who, QStringLiteral("the database file's name is empty"));
    }

    // Batch returns at the end of this block, so it never reaches the waybill or name steps below.
    if (command == Command::Batch) {
        invocation.files = positional;
        // An unset option reads as empty, so the check below needs isSet to tell "-o ''" apart
        // from no -o.
        invocation.output = parser.value(kOutput);
        if (parser.isSet(kOutput) && invocation.output.isEmpty())
            return usageError(who, QStringLiteral("the output file's name is empty"));
        // Done after the empty check, so "-o -" means standard output while "-o ''" is an error.
        if (invocation.output == kStandardOutput) invocation.output.clear();
        // An explicit --format wins over the output name's suffix. With neither, format keeps its
        // Csv default.
        if (parser.isSet(kFormat)) {
            const QString format = parser.value(kFormat);
            if (format == QLatin1String("csv")) {
                invocation.format = BatchFormat::Csv;
            } else if (format == QLatin1String("xlsx")) {
                invocation.format = BatchFormat::Xlsx;
            } else if (format == QLatin1String("jsonl")) {
                invocation.format = BatchFormat::JsonLines;
            } else {
                return usageError(
                    who,
                    QStringLiteral("invalid format '%1' (choose csv, xlsx or jsonl)").arg(format));
            }
        } else if (!invocation.output.isEmpty()) {
            // "-o report.XLSX" gives Xlsx because formatOfFileName lowercases the suffix; "-o
            // report" gives no format and an error.
            const std::optional<BatchFormat> named = formatOfFileName(invocation.output);
            if (!named)
                return usageError(who, QStringLiteral("cannot tell the format of '%1' (name it "
                                                      ".csv, .xlsx or .jsonl, or give --format)")
                                           .arg(invocation.output));
            invocation.format = *named;
        }
        // Catches both "--format xlsx" without -o and "-o - --format xlsx", since "-" was cleared
        // above.
        if (invocation.format == BatchFormat::Xlsx && invocation.output.isEmpty())
            return usageError(who, QStringLiteral("an .xlsx workbook needs --output FILE"));
        return invocation;
    }

    // Here least > 0 only for Query, WatchAdd, WatchRemove and WatchName, whose first positional
    // is the waybill number. A number that cleanWaybill reduces to nothing is rejected.
    if (wanted.least > 0) {
        invocation.number = cleanWaybill(positional.first());
        if (invocation.number.isEmpty())
            return usageError(who, QStringLiteral("the waybill number is empty"));
    }
    // named is set even when the given text is empty, so an empty name still reaches the command.
    if (command == Command::WatchName) {
        invocation.name = positional.at(1);
        invocation.named = true;
    } else if (takes(kName) && parser.isSet(kName)) {
        invocation.name = parser.value(kName);
        invocation.named = true;
    }
    return invocation;
}

// `arguments` start with the command's name, which the parser passes over.
Invocation parseCommand(Command command, const QStringList& arguments,
                        const QString& watchDatabase = {}) {
    // Help is checked only after a successful parse, so an unknown option is reported even
    // alongside --help. Help does win over positional-count errors, which commandValues checks
    // later.
    QCommandLineParser parser;
    parser.addOption(kHelp);
    parser.addOptions(optionsOf(command));
    if (!parser.parse(arguments)) return usageError(commandName(command), parser.errorText());
    if (parser.isSet(kHelp)) return printing(Invocation::Action::ShowHelp, commandHelp(command));
    return commandValues(command, parser, watchDatabase);
}

// The subcommand and everything after it stay unparsed in rest. The new list starts with who for
// the inner parser to skip, and the --database value (empty if unset) goes down as watchDatabase.
Invocation parseWatch(const QStringList& arguments) {
    const QString who = kProgram + QStringLiteral(" watch");
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions({kHelp, kDatabase});
    if (!parser.parse(arguments)) return usageError(who, parser.errorText());
    if (parser.isSet(kHelp)) return printing(Invocation::Action::ShowHelp, watchHelp());
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty())
        return usageError(
            who, QStringLiteral("no watch command given (list, add, remove, pass or name)"));
    const std::optional<Command> command = watchCommandNamed(rest.first());
    if (!command) return usageError(who, QStringLiteral("unknown command '%1'").arg(rest.first()));
    // Rejecting an explicit empty value here keeps "empty watchDatabase" meaning "not given" in
    // commandValues.
    if (parser.isSet(kDatabase) && parser.value(kDatabase).isEmpty())
        return usageError(who, QStringLiteral("the database file's name is empty"));
    return parseCommand(*command, QStringList{who} + rest.mid(1), parser.value(kDatabase));
}

}  // namespace

// The first element, the program's name, is skipped by the parser. -h is tested before -V, so
// giving both prints the help.
Invocation parseInvocation(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions({kHelp, kVersion});
    if (!parser.parse(arguments)) return usageError(kProgram, parser.errorText());
    if (parser.isSet(kHelp)) return printing(Invocation::Action::ShowHelp, programHelp());
    if (parser.isSet(kVersion))
        return printing(Invocation::Action::ShowVersion,
                        kProgram + QStringLiteral(" " TRACKER_VERSION "\n"));
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) return usageError(kProgram, QStringLiteral("no command given"));
    const QString name = rest.first();
    // For "morvane-track batch a.csv" the command's parser sees "morvane-track batch", which it
    // skips, then "a.csv".
    const QStringList commandArguments = QStringList{kProgram + u' ' + name} + rest.mid(1);
    if (name == QLatin1String("query")) return parseCommand(Command::Query, commandArguments);
    if (name == QLatin1String("batch")) return parseCommand(Command::Batch, commandArguments);
    if (name == QLatin1String("watch")) return parseWatch(commandArguments);
    return usageError(kProgram, QStringLiteral("unknown command '%1'").arg(name));
}

// Help, version and usage errors never ask the services, whatever command field they carry.
bool asksServices(const Invocation& invocation) {
    if (invocation.action != Invocation::Action::Run) return false;
    switch (invocation.command) {
        case Command::Query:
        case Command::Batch:
        case Command::WatchAdd:
        case Command::WatchPass:
            return true;
        case Command::WatchList:
        case Command::WatchRemove:
        case Command::WatchName:
            return false;
    }
    return false;
}

// QFileInfo::suffix takes the text after the last dot: "out.tar.csv" gives "csv". A name without a
// dot gives an empty suffix and no format.
std::optional<BatchFormat> formatOfFileName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv")) return BatchFormat::Csv;
    if (suffix == QLatin1String("xlsx")) return BatchFormat::Xlsx;
    if (suffix == QLatin1String("jsonl") || suffix == QLatin1String("ndjson"))
        return BatchFormat::JsonLines;
    return std::nullopt;
}
