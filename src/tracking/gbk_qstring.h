// The one crossing between the program's GBK byte strings and Qt's text.
#pragma once

#include <QString>
#include <string>

// Returns the text of GBK bytes; ill-formed bytes read as U+FFFD.
QString fromGbk(const std::string& gbk);

// Returns the GBK bytes of a text; characters without a GBK form become "?".
std::string toGbk(const QString& text);

