// What a person gives for a parcel, made what the program asks and keeps:
// a waybill number however it came in (typed into 查快递, given to the
// command line, imported) and a parcel's name.
#pragma once

#include <QString>

// The longest name a parcel keeps, in characters.
inline constexpr int kLongestParcelName = 30;

// Returns the number as the import reads a line's number: without blanks,
// tabs and full-width spaces at either end, full-width letters and digits
// made ASCII; letters keep their case.
QString cleanWaybill(const QString& given);

// Returns the name a parcel keeps: trimmed, cut to kLongestParcelName
// characters; empty removes it.
QString parcelName(const QString& given);
