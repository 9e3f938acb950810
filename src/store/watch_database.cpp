/*
 * Defines the one connection object that the watch-store operations share.
 */
#include "store/watch_database.h"

SqliteDatabase watchDatabase;
