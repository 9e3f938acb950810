// What a command runs with besides its command line: the services, the
// settings and the watch list's places the window uses, whether a person
// watches standard error, and the stop signals. main fills it; tests and
// benchmarks point it at fake services.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "tracking/tracking_controllers.h"
#include "tracking/watch_list_place.h"

class StopSignals;

struct CommandEnvironment {
    ServiceHosts hosts;
    std::chrono::milliseconds rowPause = kRowPause;
    // The settings file (INI); empty for the user's settings, the window's.
    QString settingsFile;
    // The program's places, whose follow.db is the window's.
    ProgramPlaces programPlaces;
    // Standard error is a terminal: show the progress there.
    bool progressShown = false;
    // -q: nothing on standard error but faults (no progress, no summary).
    bool quiet = false;
    // Null: nothing stops a command before its end.
    StopSignals* stopSignals = nullptr;
};

// What a command returns when a stop signal ended it; runInvocation makes
// it 128 and the signal's number, as the shell's tools exit (130 after
// Ctrl+C, 143 after SIGTERM, 129 after SIGHUP).
inline constexpr int kStoppedExit = 130;
// The exit status of a command some of whose rows or parcels could not be
// asked (no connection, a time-out, an error status, an unreadable answer).
inline constexpr int kUnaskedExit = 3;

// The exit status of a command whose reader closed its standard output,
// the one a process killed by SIGPIPE has.
inline constexpr int kOutputClosedExit = 128 + 13;

// Returns the exit status after the stop signal that came: 128 and its
// number.
int stoppedExitStatus(const CommandEnvironment& environment);

// Writes `text` and a line feed to standard error unless the command is
// quiet: what a person reads besides the faults (a summary).
void printNote(const CommandEnvironment& environment, const QString& text);

// Returns the controllers' options for a command: the window's, without
// timed passes; every pass tells what it found.
TrackingOptions trackingOptions(const CommandEnvironment& environment);

// Returns whether a stop signal came.
bool stopAsked(const CommandEnvironment& environment);

// Runs the event loop until `done` holds or a stop signal came; returns
// whether `done` holds. Everything `done` reads changes in events only.
bool awaitEvents(const CommandEnvironment& environment, const std::function<bool()>& done);

// Fetches the tracking site's start page, as the window does at start,
// when `query` asks channel 1, whose queries carry its token; returns false
// when a stop signal came first.
bool prepareChannel(SingleQueryController& query, const CommandEnvironment& environment);
