// The words of what the watch list's operations came to, the same for the
// window's boxes and the command line. Texts are GBK, as the presenter
// takes them.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>

#include "store/watch_folder.h"
#include "store/watch_store.h"
#include "tracking/message_presenter.h"

// What is wrong with follow.db, as it stands inside the boxes' sentences.
std::string watchFileProblemText(const WatchFileProblem& problem);

// Why a change was not kept: the refusal that names the file, or the
// database's own words; empty when it was kept.
std::string writeFailureText(const WriteFailure& failure);

// Why the data folder was refused (UTF-8); empty when it was not.
std::string folderRefusalText(const WatchFolder& folder);

// What the user is told once follow.db was opened; nothing when usable.
std::optional<UserMessage> storeOpeningMessage(const StoreOpening& opening);

// What an add or a removal came to; nothing when its statement never ran.
std::optional<UserMessage> addWatchMessage(const WatchChangeOutcome& outcome);
std::optional<UserMessage> removeWatchMessage(const WatchChangeOutcome& outcome);

// No folder may hold follow.db: `refusal` (UTF-8) says why.
UserMessage folderRefusalMessage(const std::string& refusal);

// A number to remove or name that is not on the watch list.
UserMessage notWatchedMessage();

// A toggle with no number typed.
UserMessage nothingQueriedMessage();

// The list could not be read; it shows the list read before.
UserMessage listUnreadMessage(const std::string& failure);

// A name that was not kept; nothing when it was.
std::optional<UserMessage> nameMessage(NameSaving saving, const std::string& reason);

// What a pass waits for while another program's pass holds the lock file
// `lockFile` (a native name).
QString passLockWaitText(const std::filesystem::path& lockFile);

// A pass that did not run: its lock file `lockFile` is not the user's own.
UserMessage passLockRefusedMessage(const std::filesystem::path& lockFile);

// New steps of a pass that could not be stored.
UserMessage unstoredMessage(int rows, const QStringList& reasons);
