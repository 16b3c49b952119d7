// The moves between windows. Every window is registered once under its role
// when the program starts; a window that hands over to another asks for the
// role, so windows never include each other just to show one another.
#pragma once

class QWidget;

namespace lumora::navigation {

enum class Screen {
    MainMenu,
    EncodeDct,
    EncodeAdaptive,
    DecodeDct,
    DecodeAdaptive,
    Display,
    EncodingReport,
    DecodingReport,
    About,
    RobustnessLab,
    Last = RobustnessLab,  // sizes the table of windows: keep it on the last role
};

// Makes `window` the one shown for `screen`; null forgets it.
void Register(Screen screen, QWidget* window);

// Shows the window of `screen` in front and makes it the active one. A role
// without a window does nothing.
void Show(Screen screen);

// Hides `from`, then shows the window of `to`.
void MoveTo(QWidget* from, Screen to);

}  // namespace lumora::navigation
