/*
 * Converts between QString and GBK bytes by way of the UTF-16 codec functions.
 */
#include "tracking/gbk_qstring.h"

#include "text/charset.h"
#include "text/gbk_codec.h"

QString fromGbk(const std::string& gbk) { return QString::fromStdU16String(gbkToUtf16(gbk)); }

std::string toGbk(const QString& text) { return utf16ToGbk(text.toStdU16String()); }

