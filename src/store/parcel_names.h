// Short names the user gives followed parcels (备注), kept in table 备注 of
// follow.db beside table 关注, which keeps its four columns as every stored
// file and tool expects. The table is made on the first name given.
// Waybills are GBK like every text of the store; a name is kept as the
// user wrote it, UTF-8 in and out, so no character is lost to GBK. A 备注
// of another shape (a table of other columns, a view) belongs to someone
// else: names are then off for that file and it is never touched. Every
// value is bound.
#pragma once

#include <map>
#include <string>

// Returns the names (UTF-8) by waybill; empty when there are none, no
// table yet, a 备注 of another shape or the store cannot be read.
std::map<std::string, std::string> readParcelNames();

enum class NameSaving { Saved, Failed, ForeignTable };

// Gives the waybill the name `utf8`; an empty name removes it. Returns
// Failed with the reason (GBK) when it could not be kept, ForeignTable when
// follow.db holds a 备注 of another shape.
NameSaving setParcelName(const std::string& waybill, const std::string& utf8, std::string& reason);

// Removes the waybill's name, if it has one; silent.
void removeParcelName(const std::string& waybill);
