/*
 * Holds the command line's help texts as UTF-8 literals and hands them out as QString: one text
 * for the program, one for the watch group, and one per command, chosen by a switch on Command.
 * commandName gives the full name of each command the same way. The texts are plain data, and
 * nothing here checks them against the option parser or the exit constants. Any change to an
 * option, a default or an exit status elsewhere must therefore be mirrored here by hand.
 */
#include "cli/help_texts.h"

namespace {

// The program-wide help. Its exit-status table is the shared one: 3 is kUnaskedExit, and 128+N is
// what stoppedExitStatus computes by adding the signal number to 128. The example 130 is that rule
// applied to Ctrl+C's signal 2, and it is also the value of kStoppedExit, used when no number is
// known.
const char kProgramHelp[] =
    "Usage: morvane-track COMMAND [OPTION]... [ARGUMENT]...\n"
    "Morvane快递 from the command line: track parcels by waybill number (运单号)\n"
    "one at a time or in batches, and keep the watch list (特别关注) that the\n"
    "window shows, with the same services, requests and texts as the window.\n"
    "\n"
    "Commands:\n"
    "  query NUMBER        query one waybill number and print its steps\n"
    "  batch FILE...       query every number of text, CSV or .xlsx files\n"
    "  watch list          print the watch list\n"
    "  watch add NUMBER    query a number and add it to the watch list\n"
    "  watch remove NUMBER remove a number from the watch list\n"
    "  watch pass          query every watched number (一 键 追 踪)\n"
    "  watch name NUMBER TEXT  name a watched parcel (备注)\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help, or a command's help after its name\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0        every row or parcel was answered (query: steps shown)\n"
    "  1        nothing to do: no number, a file that could not be read, a watch\n"
    "           list that cannot be used (query: answered without steps)\n"
    "  2        a usage error\n"
    "  3        some rows or parcels could not be asked (no connection, time-out,\n"
    "           TLS, an HTTP error, an unreadable answer); the output is whole\n"
    "  128+N    stopped by signal N (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP)\n"
    "Run 'morvane-track COMMAND --help' for the options of a command.\n";

// Help for query. Its exit statuses differ from batch's: here 1 means the service answered without
// steps, not an unreadable file, so the two texts cannot share one exit paragraph. Channel 1 is
// the one prepareChannel fetches a start page for.
const char kQueryHelp[] =
    "Usage: morvane-track query [--channel N] [--json] NUMBER\n"
    "Query one waybill number and print the summary line as the window shows it\n"
    "(运单号：… / 快递公司：…), then the steps newest first, one a line: the time,\n"
    "two blanks, the text.\n"
    "\n"
    "  -c, --channel N  the service to ask: 1 the tracking site (default),\n"
    "                   2 the tracking API, 3 the search engine's express API\n"
    "      --json       print one JSON object instead, with the parcel fields of\n"
    "                   every machine output (man morvane-track, JSON OUTPUT)\n"
    "  -h, --help       show this help\n"
    "\n"
    "Exit status: 0 steps shown, 1 the service answered without steps (the\n"
    "window's words on standard error), 2 a usage error, 3 the service could\n"
    "not be asked (why on standard error).\n";

// Help for batch; its exit paragraph mirrors runBatchCommand. A refused output gives kUsageExit, a
// stop gives kStoppedExit or 128 plus the signal, a closed reader gives kOutputClosedExit (141 is
// 128 plus SIGPIPE's 13), and failed rows give kUnaskedExit. The promise to leave an existing file
// alone when stopped before any row rests on BatchDestination::finish checking rows == 0. The
// silent end on a closed pipe rests on runBatchCommand returning before finish prints anything.
const char kBatchHelp[] =
    "Usage: morvane-track batch [--channel N] [--output FILE] [--format F] [-q] FILE...\n"
    "Import the waybill numbers of the files as the batch list does (text in\n"
    "UTF-8, UTF-16 or GBK, shop exports as CSV or .xlsx, the first worksheet),\n"
    "query every row as its batch run does, and write the list's columns\n"
    "序号, 单号, 所属公司, 运单状态, 运输耗时, 停滞, 预计送达. A FILE of - reads standard\n"
    "input.\n"
    "Standard input is read to its end with no time limit, however slowly it\n"
    "comes (Ctrl+C ends it); 128 MiB or 1,048,576 lines at most, like a file.\n"
    "\n"
    "  -c, --channel N  the service to ask: 1 (default), 2 or 3, as for query\n"
    "  -o, --output FILE  write to FILE, replaced only when it is complete; its\n"
    "                   folder must exist and be writable, and it may not be one\n"
    "                   of the input files (checked before any query). Without\n"
    "                   it, or with -o -, CSV and JSON Lines go to standard\n"
    "                   output, a row as soon as it is done\n"
    "  -f, --format F   csv (as 导出 CSV… writes it: a byte-order mark and CR LF\n"
    "                   in a file; plain UTF-8 with LF on a pipe or terminal),\n"
    "                   xlsx (text cells, as 导出 Excel…; needs --output) or\n"
    "                   jsonl (one JSON object a row, with the parcel fields of\n"
    "                   every machine output, row and eta); by default the output\n"
    "                   file's extension (.csv, .xlsx, .jsonl or .ndjson; any\n"
    "                   other needs --format), and CSV on standard output\n"
    "  -q, --quiet      nothing on standard error but faults\n"
    "  -h, --help       show this help\n"
    "\n"
    "Without --output, CSV (the default) and jsonl go to standard output; xlsx\n"
    "needs --output. A row whose service could not be asked is written with\n"
    "运单状态 查询失败：and why (state failed in jsonl) and counted as 失败.\n"
    "On a terminal, standard error shows the progress; elsewhere only the files\n"
    "that gave no number and one summary line. Ctrl+C, SIGTERM or SIGHUP stops\n"
    "at once and writes the rows done as a complete file; stopped before any\n"
    "row, an output file that exists is left as it was. A reader that closes\n"
    "standard output (| head -1) ends the run without a word.\n"
    "Exit status: 0 every row answered, 1 no file gave a number, a named file\n"
    "could not be read or the output could not be written, 2 a usage error or\n"
    "an output refused, 3 some rows could not be asked (the output is written\n"
    "whole), 128 + the signal when stopped (130 Ctrl+C, 143 SIGTERM, 129\n"
    "SIGHUP), 141 when standard output's reader went away.\n";

// The watch group's help. It lists every watch command, and each of those also has its own text
// below. Adding a watch command therefore means a line here, a new constant, and a case in both
// switches.
const char kWatchHelp[] =
    "Usage: morvane-track watch [--database FILE] COMMAND [OPTION]... [ARGUMENT]...\n"
    "The watch list (特别关注) in the window's follow.db: beside the program for a\n"
    "copy in a folder of its own, else in $XDG_DATA_HOME/morvane-tracker/\n"
    "(~/.local/share/morvane-tracker/), made on the first use. A list that does\n"
    "not exist yet, there or named by --database, is made from the empty list\n"
    "the command carries (mode 0600). The window may stay open meanwhile: both\n"
    "wait for each other's writes and passes.\n"
    "\n"
    "Commands:\n"
    "  list [--json]                      print the watch list\n"
    "  add [--channel N] [--name TEXT] NUMBER  query and add a number\n"
    "  remove NUMBER                      remove a number\n"
    "  pass [--channel N] [--json]        query every watched number\n"
    "  name NUMBER TEXT                   name a watched parcel; \"\" removes it\n"
    "\n"
    "  -d, --database FILE  use this watch list instead of the window's\n"
    "  -h, --help           show this help, or a command's after its name\n";

// Help for watch list. The tab-separated columns named here are a promise about the command's
// output, so they must follow any change to the columns it prints.
const char kWatchListHelp[] =
    "Usage: morvane-track watch list [--database FILE] [--json]\n"
    "Print the watch list as the window shows it: a line of titles, then one\n"
    "line a parcel with the columns 序号, 关注时间, 快递公司, 快递单号, 运单状态,\n"
    "备注, 取件信息, 停滞, 预计送达 parted by tabs.\n"
    "\n"
    "      --json           print a JSON array instead, one object a parcel with\n"
    "                       the parcel fields of every machine output, row,\n"
    "                       name, watched_since, watched_since_text and eta\n"
    "                       (likely, latest, basis, late; null when signed)\n"
    "  -d, --database FILE  use this watch list instead of the window's\n"
    "  -h, --help           show this help\n";

// Help for watch add. The query runs first, so the number is stored with whatever company and
// steps that query returned.
const char kWatchAddHelp[] =
    "Usage: morvane-track watch add [--database FILE] [--channel N] [--name TEXT] NUMBER\n"
    "Query the number, then add it to the watch list with the company and steps\n"
    "the query gave, as the window's 特别关注 toggle does.\n"
    "\n"
    "  -c, --channel N      the service to ask: 1 (default), 2 or 3\n"
    "  -n, --name TEXT      name the parcel too (备注)\n"
    "  -d, --database FILE  use this watch list instead of the window's\n"
    "  -h, --help           show this help\n";

// Help for watch remove; unlike add and pass, it offers no --channel option.
const char kWatchRemoveHelp[] =
    "Usage: morvane-track watch remove [--database FILE] NUMBER\n"
    "Remove the number and its name from the watch list.\n"
    "\n"
    "  -d, --database FILE  use this watch list instead of the window's\n"
    "  -h, --help           show this help\n";

// Help for watch pass. Unlike batch's exit list, it leaves out 2 and 141, and its 1 covers a list
// or store failure rather than an unread file; keep it in step with the pass command's returns.
const char kWatchPassHelp[] =
    "Usage: morvane-track watch pass [--database FILE] [--channel N] [--json] [-q]\n"
    "Query every watched number and store the new steps, as 一 键 追 踪 does;\n"
    "print the news on standard output, nothing when there is none: each parcel\n"
    "that moved or newly needs attention: company, number, name, the new step\n"
    "or why it needs attention; a summary line goes to standard error. The\n"
    "time of this pass becomes the last pass, from which 自动追踪 counts. While\n"
    "another program's pass runs on the same list, this one waits for it.\n"
    "\n"
    "  -c, --channel N      the service to ask: 1 (default), 2 or 3\n"
    "      --json           print a JSON array of the parcels told of, with the\n"
    "                       parcel fields of every machine output, name, news\n"
    "                       (moved, attention or failed) and notice\n"
    "  -q, --quiet          no summary line: standard error only for faults\n"
    "  -d, --database FILE  use this watch list instead of the window's\n"
    "  -h, --help           show this help\n"
    "\n"
    "A parcel whose service could not be asked keeps its stored steps; it is\n"
    "named on standard error.\n"
    "Exit status: 0 every parcel answered, 1 the list could not be used or new\n"
    "steps could not be stored, 3 some parcels could not be asked, 128+N\n"
    "stopped by signal N.\n";

// Help for watch name. An empty TEXT clears the name, as the watch group's help also says, so both
// texts must change together.
const char kWatchNameHelp[] =
    "Usage: morvane-track watch name [--database FILE] NUMBER TEXT\n"
    "Name a watched parcel (备注); an empty TEXT removes the name.\n"
    "\n"
    "  -d, --database FILE  use this watch list instead of the window's\n"
    "  -h, --help           show this help\n";

}  // namespace

// Each call decodes the literal anew from UTF-8, a decoding the Chinese words in the texts depend
// on.
QString programHelp() { return QString::fromUtf8(kProgramHelp); }

QString watchHelp() { return QString::fromUtf8(kWatchHelp); }

// Returns one command's help. The return after the switch covers a Command value outside the
// enumerators and gives an empty text.
QString commandHelp(Command command) {
    switch (command) {
        case Command::Query:
            return QString::fromUtf8(kQueryHelp);
        case Command::Batch:
            return QString::fromUtf8(kBatchHelp);
        case Command::WatchList:
            return QString::fromUtf8(kWatchListHelp);
        case Command::WatchAdd:
            return QString::fromUtf8(kWatchAddHelp);
        case Command::WatchRemove:
            return QString::fromUtf8(kWatchRemoveHelp);
        case Command::WatchPass:
            return QString::fromUtf8(kWatchPassHelp);
        case Command::WatchName:
            return QString::fromUtf8(kWatchNameHelp);
    }
    return {};
}

// Returns the full name of a command; for example, Command::WatchPass gives "morvane-track watch
// pass". As with commandHelp, a value outside the enumerators gives an empty text.
QString commandName(Command command) {
    switch (command) {
        case Command::Query:
            return QStringLiteral("morvane-track query");
        case Command::Batch:
            return QStringLiteral("morvane-track batch");
        case Command::WatchList:
            return QStringLiteral("morvane-track watch list");
        case Command::WatchAdd:
            return QStringLiteral("morvane-track watch add");
        case Command::WatchRemove:
            return QStringLiteral("morvane-track watch remove");
        case Command::WatchPass:
            return QStringLiteral("morvane-track watch pass");
        case Command::WatchName:
            return QStringLiteral("morvane-track watch name");
    }
    return {};
}
