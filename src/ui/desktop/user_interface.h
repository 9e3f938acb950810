// Process-wide set-up of the user interface library.
#pragma once

// Registers the compiled-in pictures, maps 微软雅黑 ("Microsoft YaHei") to
// the first installed stand-in, loads Qt's own texts in Chinese, and sets
// up screen-reader roles and keyboard use. Call once after the
// application object exists.
void prepareUserInterface();
