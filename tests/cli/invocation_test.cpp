// The command line as morvane-track reads it: each usage error with its
// message and exit status 2, and what each well-formed line asks for.
#include <gtest/gtest.h>

#include "cli/command_environment.h"
#include "cli/help_texts.h"
#include "cli/invocation.h"
#include "cli/run_command.h"

namespace {

// parseInvocation takes the whole argument list with the program name first, so this helper
// prepends it. Each argument is decoded as UTF-8 so that Chinese names pass through intact.
QStringList line(std::initializer_list<const char*> arguments) {
    QStringList all{QStringLiteral("morvane-track")};
    for (const char* argument : arguments) all << QString::fromUtf8(argument);
    return all;
}

// One command line that must fail to parse, with the exact first line it must print on standard
// error.
struct UsageCase {
    std::initializer_list<const char*> arguments;
    const char* message;  // the first line of standard error
};

// The prefix names the level at which the error was found. An unknown option before "query" is
// reported as the program's, and one after it as the command's. The table also pins down these
// rules: the channel must be exactly 1, 2 or 3, so "01" is refused. An empty value, a missing
// number and an empty number are separate errors. --json takes no value. An .xlsx workbook needs a
// real output file, and "-" does not count as one. The output's extension must name a format
// unless --format is given. --database may appear only once across the watch levels.
const UsageCase kUsageCases[] = {
    {{}, "morvane-track: no command given"},
    {{"frob"}, "morvane-track: unknown command 'frob'"},
    {{"--bogus", "query", "1"}, "morvane-track: Unknown option 'bogus'."},
    {{"query", "--bogus", "1"}, "morvane-track query: Unknown option 'bogus'."},
    {{"query", "1", "-x"}, "morvane-track query: Unknown option 'x'."},
    {{"query", "--channel"}, "morvane-track query: Missing value after '--channel'."},
    {{"query", "--channel", "4", "1"},
     "morvane-track query: invalid channel '4' (choose 1, 2 or 3)"},
    {{"query", "-c", "01", "1"}, "morvane-track query: invalid channel '01' (choose 1, 2 or 3)"},
    {{"query", "--channel=", "1"}, "morvane-track query: invalid channel '' (choose 1, 2 or 3)"},
    {{"query"}, "morvane-track query: no waybill number given"},
    {{"query", "--json"}, "morvane-track query: no waybill number given"},
    {{"query", "1", "2"}, "morvane-track query: unexpected argument '2'"},
    {{"query", ""}, "morvane-track query: the waybill number is empty"},
    {{"query", "--json=yes", "1"}, "morvane-track query: Unexpected value after '--json'."},
    {{"batch"}, "morvane-track batch: no file given"},
    {{"batch", "-o", "out.csv"}, "morvane-track batch: no file given"},
    {{"batch", "a.csv", "--output"}, "morvane-track batch: Missing value after '--output'."},
    {{"batch", "--channel", "0", "a.csv"},
     "morvane-track batch: invalid channel '0' (choose 1, 2 or 3)"},
    {{"batch", "--format", "pdf", "a.csv"},
     "morvane-track batch: invalid format 'pdf' (choose csv, xlsx or jsonl)"},
    {{"batch", "--format", "xlsx", "a.csv"},
     "morvane-track batch: an .xlsx workbook needs --output FILE"},
    {{"batch", "--json", "a.csv"}, "morvane-track batch: Unknown option 'json'."},
    {{"batch", "-o", "x.json", "a.csv"},
     "morvane-track batch: cannot tell the format of 'x.json' (name it .csv, .xlsx or .jsonl, or "
     "give --format)"},
    {{"batch", "-o", "report", "a.csv"},
     "morvane-track batch: cannot tell the format of 'report' (name it .csv, .xlsx or .jsonl, or "
     "give --format)"},
    {{"batch", "-o", "-", "-f", "xlsx", "a.csv"},
     "morvane-track batch: an .xlsx workbook needs --output FILE"},
    {{"watch"}, "morvane-track watch: no watch command given (list, add, remove, pass or name)"},
    {{"watch", "frob"}, "morvane-track watch: unknown command 'frob'"},
    {{"watch", "--database"}, "morvane-track watch: Missing value after '--database'."},
    {{"watch", "list", "--channel", "2"}, "morvane-track watch list: Unknown option 'channel'."},
    {{"watch", "list", "extra"}, "morvane-track watch list: unexpected argument 'extra'"},
    {{"watch", "add"}, "morvane-track watch add: no waybill number given"},
    {{"watch", "add", "-c", "9", "1"},
     "morvane-track watch add: invalid channel '9' (choose 1, 2 or 3)"},
    {{"watch", "remove"}, "morvane-track watch remove: no waybill number given"},
    {{"watch", "name", "1"}, "morvane-track watch name: give a waybill number and a name"},
    {{"watch", "-d", "a.db", "pass", "-d", "b.db"},
     "morvane-track watch pass: --database given twice"},
    {{"watch", "list", "--database="},
     "morvane-track watch list: the database file's name is empty"},
};

// Every case must parse as UsageError, then run with a default environment. That run must print
// nothing on standard output, return 2, and end its standard error with a help hint.
TEST(InvocationTest, EachUsageErrorIsToldOnStandardErrorWithExitStatusTwo) {
    for (const UsageCase& usage : kUsageCases) {
        const QStringList arguments = line(usage.arguments);
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const Invocation invocation = parseInvocation(arguments);
        EXPECT_EQ(invocation.action, Invocation::Action::UsageError);

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = runInvocation(invocation, CommandEnvironment{});
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out, "");
        // who is everything before the first colon. For "watch list extra" that is "morvane-track
        // watch list", so the hint must read "Try 'morvane-track watch list --help'.".
        const std::string who = error.substr(0, error.find(':'));
        EXPECT_EQ(error, std::string(usage.message) + "\nTry '" + who + " --help'.\n");
    }
}

// Without options, a query runs on channel 1 and prints plain text, not JSON.
TEST(InvocationTest, QueryTakesOneNumberAChannelAndJson) {
    Invocation plain = parseInvocation(line({"query", "73100000000101"}));
    ASSERT_EQ(plain.action, Invocation::Action::Run);
    EXPECT_EQ(plain.command, Command::Query);
    EXPECT_EQ(plain.number, QStringLiteral("73100000000101"));
    EXPECT_EQ(plain.channel, 1);
    EXPECT_FALSE(plain.json);

    Invocation chosen = parseInvocation(line({"query", "--json", "--channel=3", "A1"}));
    ASSERT_EQ(chosen.action, Invocation::Action::Run);
    EXPECT_EQ(chosen.channel, 3);
    EXPECT_TRUE(chosen.json);
    EXPECT_EQ(chosen.number, QStringLiteral("A1"));

    // A number that begins with a dash comes after "--".
    Invocation dashed = parseInvocation(line({"query", "-c", "2", "--", "-7310"}));
    ASSERT_EQ(dashed.action, Invocation::Action::Run);
    EXPECT_EQ(dashed.channel, 2);
    EXPECT_EQ(dashed.number, QStringLiteral("-7310"));
}

// One batch command line with the format it must resolve to. output is the file to write, and it
// is empty when the rows go to standard output.
struct FormatCase {
    std::initializer_list<const char*> arguments;
    BatchFormat format;
    const char* output;
};

// The format follows the output file, never the input files, so "订单.xlsx" given as input still
// yields CSV to standard output. Extensions match in any case, and .ndjson counts as JSON Lines.
// --format overrides the extension, as out.xlsx with csv shows. "-o -" means standard output, so
// output stays empty, while "./-" names a real file.
TEST(InvocationTest, BatchFormatFollowsTheOutputUnlessToldAndStandardInputIsADash) {
    const FormatCase cases[] = {
        {{"batch", "a.csv", "-", "订单.xlsx"}, BatchFormat::Csv, ""},
        {{"batch", "-o", "out.XLSX", "a"}, BatchFormat::Xlsx, "out.XLSX"},
        {{"batch", "--output=out.jsonl", "a"}, BatchFormat::JsonLines, "out.jsonl"},
        {{"batch", "-o", "out.ndjson", "a"}, BatchFormat::JsonLines, "out.ndjson"},
        {{"batch", "-o", "out.txt", "--format", "csv", "a"}, BatchFormat::Csv, "out.txt"},
        {{"batch", "-o", "-", "a"}, BatchFormat::Csv, ""},
        {{"batch", "--output=-", "-f", "jsonl", "a"}, BatchFormat::JsonLines, ""},
        {{"batch", "-o", "./-", "-f", "csv", "a"}, BatchFormat::Csv, "./-"},
        {{"batch", "-o", "out.xlsx", "--format", "csv", "a"}, BatchFormat::Csv, "out.xlsx"},
        {{"batch", "--format", "jsonl", "a"}, BatchFormat::JsonLines, ""},
    };
    for (const FormatCase& format : cases) {
        const Invocation invocation = parseInvocation(line(format.arguments));
        SCOPED_TRACE(line(format.arguments).join(u' ').toStdString());
        ASSERT_EQ(invocation.action, Invocation::Action::Run);
        EXPECT_EQ(invocation.command, Command::Batch);
        EXPECT_EQ(invocation.format, format.format);
        EXPECT_EQ(invocation.output, QString::fromUtf8(format.output));
    }
    // Input files are kept in the order given, and "-" is kept as written among them.
    const Invocation files = parseInvocation(line({"batch", "a.csv", "-", "订单.xlsx"}));
    EXPECT_EQ(files.files, (QStringList{QStringLiteral("a.csv"), QStringLiteral("-"),
                                        QStringLiteral("订单.xlsx")}));
}

// -q or --quiet is accepted by each command, in any position among its arguments. Without it,
// quiet stays false.
TEST(InvocationTest, EveryCommandTakesQuiet) {
    for (const QStringList& arguments :
         {line({"query", "-q", "1"}), line({"batch", "--quiet", "a"}),
          line({"watch", "pass", "-q"}), line({"watch", "list", "-q"}),
          line({"watch", "add", "-q", "1"})}) {
        const Invocation invocation = parseInvocation(arguments);
        // When parsing fails, text holds the message, and it is printed so the failing line can be
        // seen.
        ASSERT_EQ(invocation.action, Invocation::Action::Run) << invocation.text.toStdString();
        EXPECT_TRUE(invocation.quiet);
    }
    EXPECT_FALSE(parseInvocation(line({"watch", "pass"})).quiet);
}

// --database may be given on the watch level or on the subcommand level. When it is not given at
// all, it stays empty.
TEST(InvocationTest, WatchCommandsTakeTheirValuesAndTheDatabaseOnEitherLevel) {
    const Invocation list =
        parseInvocation(line({"watch", "--database", "x.db", "list", "--json"}));
    ASSERT_EQ(list.action, Invocation::Action::Run);
    EXPECT_EQ(list.command, Command::WatchList);
    EXPECT_EQ(list.database, QStringLiteral("x.db"));
    EXPECT_TRUE(list.json);

    const Invocation add =
        parseInvocation(line({"watch", "add", "-n", "妈妈的药", "-c", "2", "-d", "y.db", "N1"}));
    ASSERT_EQ(add.action, Invocation::Action::Run);
    EXPECT_EQ(add.command, Command::WatchAdd);
    EXPECT_EQ(add.number, QStringLiteral("N1"));
    // named tells an explicit -n apart from no name at all, so an unnamed add leaves named false.
    EXPECT_TRUE(add.named);
    EXPECT_EQ(add.name, QStringLiteral("妈妈的药"));
    EXPECT_EQ(add.channel, 2);
    EXPECT_EQ(add.database, QStringLiteral("y.db"));

    const Invocation unnamed = parseInvocation(line({"watch", "add", "N1"}));
    EXPECT_FALSE(unnamed.named);
    EXPECT_TRUE(unnamed.database.isEmpty());

    // "watch name N1 ''" parses as a run with named true and an empty name. An empty name is
    // accepted here, unlike an empty waybill number.
    const Invocation removal = parseInvocation(line({"watch", "name", "N1", ""}));
    ASSERT_EQ(removal.action, Invocation::Action::Run);
    EXPECT_EQ(removal.command, Command::WatchName);
    EXPECT_TRUE(removal.named);
    EXPECT_TRUE(removal.name.isEmpty());

    EXPECT_EQ(parseInvocation(line({"watch", "remove", "N1"})).command, Command::WatchRemove);
    const Invocation pass = parseInvocation(line({"watch", "pass", "--json", "-c", "3"}));
    EXPECT_EQ(pass.command, Command::WatchPass);
    EXPECT_EQ(pass.channel, 3);
    EXPECT_TRUE(pass.json);
}

// An expected help text that is empty marks a line that must parse as a usage error instead.
struct HelpCase {
    std::initializer_list<const char*> arguments;
    QString text;
};

TEST(InvocationTest, HelpForTheProgramAndEachCommandAndTheVersionGoToStandardOutput) {
    // Help is given for the level where -h appears, so "-h query" gives the program's help. --help
    // after a file still gives batch's help. An unknown option on the same line turns the whole
    // line into a usage error.
    const HelpCase cases[] = {
        {{"--help"}, programHelp()},
        {{"-h", "query"}, programHelp()},
        {{"query", "--help"}, commandHelp(Command::Query)},
        {{"batch", "-h", "--bogus"}, {}},  // an unknown option wins over the help
        {{"batch", "a.csv", "--help"}, commandHelp(Command::Batch)},
        {{"watch", "--help"}, watchHelp()},
        {{"watch", "list", "-h"}, commandHelp(Command::WatchList)},
        {{"watch", "add", "--help"}, commandHelp(Command::WatchAdd)},
        {{"watch", "remove", "--help"}, commandHelp(Command::WatchRemove)},
        {{"watch", "pass", "--help"}, commandHelp(Command::WatchPass)},
        {{"watch", "name", "--help"}, commandHelp(Command::WatchName)},
        {{"--version"}, QStringLiteral("morvane-track " TRACKER_VERSION "\n")},
    };
    for (const HelpCase& help : cases) {
        const Invocation invocation = parseInvocation(line(help.arguments));
        SCOPED_TRACE(line(help.arguments).join(u' ').toStdString());
        if (help.text.isEmpty()) {
            EXPECT_EQ(invocation.action, Invocation::Action::UsageError);
            continue;
        }
        EXPECT_NE(invocation.action, Invocation::Action::UsageError);
        testing::internal::CaptureStdout();
        // Help and version return 0 and write exactly the expected text to standard output. Only
        // standard output is captured here.
        EXPECT_EQ(runInvocation(invocation, CommandEnvironment{}), 0);
        EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()), help.text);
    }
    // Each command's help names it and is its own.
    EXPECT_TRUE(
        commandHelp(Command::Batch).startsWith(QStringLiteral("Usage: morvane-track batch")));
    // WatchAdd and WatchRemove must not share one help text.
    EXPECT_NE(commandHelp(Command::WatchAdd), commandHelp(Command::WatchRemove));
}

}  // namespace
