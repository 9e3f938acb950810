// The watch database: the one connection to follow.db in the run directory.
//
// Invariants:
// 1. It is opened once, at start-up, by openWatchStore, and stays open until
//    the program ends; a failed open is not retried, and every statement on
//    it then fails to prepare, so each watch-store operation does nothing.
// 2. It is the window thread's connection (every watch-store operation but
//    updateStoredHistory, whose callers each open their own, so a worker
//    waiting for a lock never holds this connection's mutex). Each connection
//    is used by one thread only, so an error message read after a failed
//    step is always that step's.
// 3. No statement outlives the operation that prepared it.
#pragma once

#include "store/sqlite_database.h"

extern SqliteDatabase watchDatabase;
