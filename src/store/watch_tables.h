// The tables of follow.db this program reads and writes. A file that holds
// one of them as anything but a plain table, or with a trigger or a view on
// it, is refused when it is opened: a statement on it would run what the
// file's maker wrote. A table added beside 关注 is added here.
#pragma once

// UTF-8 names.
inline constexpr const char* kWatchTables[] = {"关注", "备注", "提醒", "时效"};
