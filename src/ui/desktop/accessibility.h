// What screen readers are told about the program's own widget classes:
// the main, detail and 统计 windows are frames (a plain QWidget would be a
// filler), and a PictureBox that acts is a button or a toggle button with
// the name it was given. Shadow windows are no widgets and have no
// accessible object at all.
#pragma once

// Registers the roles with Qt's accessibility; call once after the
// application object exists, before any window is built.
void installAccessibleRoles();
