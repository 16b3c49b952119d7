// Helpers for the windows' fixed layout. Window sizes are given as outer
// sizes (frame and caption bar included) of a frame kFrameExtraWidth wider and
// kFrameExtraHeight taller than the client area; Qt sizes the client area, so
// these helpers convert. Positions of controls are in their parent's pixels.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QComboBox;
class QLabel;
class QToolButton;
class QWidget;

namespace lumora::platform {

inline constexpr int kFrameExtraWidth = 8;
inline constexpr int kFrameExtraHeight = 34;

void SetOuterSize(QWidget* window, int width, int height);
QSize OuterSize(const QWidget* window);
// Outer size and the screen position of the frame's top-left corner.
void SetOuterGeometry(QWidget* window, int left, int top, int width, int height);

// Gives `window` the client size `wanted`, or less where the available area of
// the screen it is on (its frame included) is smaller, and centres it there.
// The size is never made smaller than the window's minimum size.
void FitOnScreen(QWidget* window, QSize wanted);

// A label sized to its text at (x, y).
void PlaceLabel(QLabel* label, int x, int y);

// A drop-down box at (x, y), 21 high and `width` wide, or wider where its
// longest item needs more room in the machine's font.
void PlaceDropDown(QComboBox* box, int x, int y, int width);

// A font by family and point size; a family the machine lacks falls back to
// a sans-serif face.
QFont WindowFont(const QString& family, int points);

// A button that takes no keyboard focus; flat ones show no frame until the
// mouse is over them.
QToolButton* MakeSpeedButton(QWidget* parent, const QString& text, int x, int y, int width, int height,
                             bool flat = false);

// Shows a window in front and makes it the active one.
void ShowWindow(QWidget* window);

}  // namespace lumora::platform
