// The empty follow.db the command carries inside itself, made at build
// time from db/follow.sql, so that a copy of the command with no follow.db
// beside it, or a --database that does not exist yet, still has its list.
#pragma once

#include <string_view>

// Returns the bytes of the empty follow.db.
std::string_view watchTemplate();
