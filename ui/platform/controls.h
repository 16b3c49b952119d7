// Makers of the plain controls the windows place on their panels: labels,
// edit boxes and the block-size box. Positions are in the parent's pixels.
#pragma once

#include <QString>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace lumora::platform {

// A plain-text label at (x, y), sized to its text.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y);

// An edit box 21 pixels high; a masked one shows each character as "*".
QLineEdit* MakeEdit(QWidget* parent, int x, int y, int width, bool masked = false);

// The select-only block-size box: "4", "8", "16" with "8" selected, `width`
// wide or as wide as the machine's font needs.
QComboBox* MakeBlockSizeBox(QWidget* parent, int x, int y, int width);

// The block size the box shows.
std::int32_t SelectedBlockSize(const QComboBox* box);

}  // namespace lumora::platform
