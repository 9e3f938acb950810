/*
 * Makes a typed waybill number and a parcel name into what the program keeps. Waybills go through
 * GBK so they share normalizeCell with the import.
 */
#include "tracking/parcel_input.h"

#include "batch/waybill_cells.h"
#include "tracking/gbk_qstring.h"

QString cleanWaybill(const QString& given) { return fromGbk(normalizeCell(toGbk(given))); }

QString parcelName(const QString& given) { return given.trimmed().left(kLongestParcelName); }
