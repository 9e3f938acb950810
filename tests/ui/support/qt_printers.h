// Readable failure messages for Qt values in GoogleTest assertions.
#pragma once

#include <QString>
#include <ostream>

#include "recording_presenter.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const ShownMessage& shown, std::ostream* out) {
    *out << "{\"" << shown.text.toStdString() << "\", \"" << shown.title.toStdString()
         << "\", icon " << static_cast<int>(shown.icon) << "}";
}
