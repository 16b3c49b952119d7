/*
 * Creates labels, edit boxes and the block-size box as children of a parent widget at the given
 * pixel positions, and reads the chosen block size back from that box as a whole number.
 */
#include "ui/platform/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/platform/numbers.h"
#include "ui/platform/window_layout.h"

namespace lumora::platform {

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    PlaceLabel(label, x, y);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, int x, int y, int width, bool masked) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(x, y, width, 21);
    if (masked) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    }
    return edit;
}

QComboBox* MakeBlockSizeBox(QWidget* parent, int x, int y, int width) {
    auto* box = new QComboBox(parent);  // select-only: a block size is always selected
    box->addItems({QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16")});
    PlaceDropDown(box, x, y, width);
    // Index 1 is the "8" entry, the middle of the three items added above. A new QComboBox is not
    // editable, so one of the three items always stays selected.
    box->setCurrentIndex(1);
    return box;
}

// The text goes through WholeNumber, which throws ConversionError on bad text. All three items are
// plain digits, so they always convert.
std::int32_t SelectedBlockSize(const QComboBox* box) { return WholeNumber(box->currentText()); }

}  // namespace lumora::platform
