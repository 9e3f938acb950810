// Short names the user gives followed parcels (备注), kept in table 备注 of
// follow.db beside table 关注, which keeps its four columns as every stored
// file and tool expects. The table is made on the first name given. Texts
// are GBK; every value is bound.
#pragma once

#include <map>
#include <string>

// Returns the names by waybill; empty when there are none, no table yet or
// the store cannot be read.
std::map<std::string, std::string> readParcelNames();

// Gives the waybill `name`; an empty name removes it. Returns false with the
// reason (GBK) when it could not be kept.
bool setParcelName(const std::string& waybill, const std::string& name, std::string& reason);

// Removes the waybill's name, if it has one; silent.
void removeParcelName(const std::string& waybill);
