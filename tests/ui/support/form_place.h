// Checks that a control sits at the place the form gives it. A label may
// have grown about its text (ui/text_fit.h) where the font in use would cut
// it: it then still covers the place, its text where it was.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QRect>
#include <QWidget>
#include <cstdlib>

inline void expectPlaced(const QWidget* control, const QRect& place) {
    const QRect at = control->geometry();
    if (at == place || !qobject_cast<const QLabel*>(control)) {
        EXPECT_EQ(at, place);
        return;
    }
    EXPECT_TRUE(at.contains(place)) << "grown label does not cover its place";
    EXPECT_LE(std::abs(at.center().y() - place.center().y()), 1) << "text moved up or down";
    const bool keptLeft = at.left() == place.left();
    const bool keptCentre = std::abs(at.center().x() - place.center().x()) <= 1;
    EXPECT_TRUE(keptLeft || keptCentre) << "text moved sideways";
}
