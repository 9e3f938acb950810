// Process-wide set-up of the user interface library.
#pragma once

// Registers the compiled-in pictures, maps 微软雅黑 ("Microsoft YaHei") to
// the first installed stand-in, and sets up screen-reader roles and
// keyboard use. Call once after the application object exists. (The main
// window loads Qt's own texts in Chinese once its first frame is shown.)
void prepareUserInterface();
