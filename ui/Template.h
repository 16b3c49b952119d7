// The base window of the four method windows. It chooses the image into the
// shared HostBitmap and the payload into WatermarkBits and WatermarkInfo,
// previews the payload, offers the channel box for 24-bit images, and cancels
// back to the main window. Derived windows add their own boxes and the OK
// action (SpeedButton4Click), and may move or re-caption the controls.
//
// The handlers are virtual: a derived window's handler of an inherited control
// runs the base handler first. A derived window names its own boxes once;
// the cancel and the resets after an action clear them with the template's.
// Closing the window with its close box acts as "Batal".
#pragma once

#include <QWidget>
#include <initializer_list>
#include <vector>

#include "ui/platform/file_dialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace lumora {

namespace platform {
class BevelPanel;
class ImageView;
}  // namespace platform

class TFTemplate : public QWidget {
public:
    explicit TFTemplate(QWidget* parent = nullptr);

    platform::BevelPanel* Panel1;
    QLabel* Label1;
    QLineEdit* Edit1;  // full path of the chosen image file
    QToolButton* SpeedButton1;
    QLabel* Label2;
    QLineEdit* Edit2;  // full path of the chosen payload file
    QToolButton* SpeedButton2;
    platform::BevelPanel* Panel2;
    QLabel* StaticText1;
    platform::ImageView* Image1;  // preview of an image payload
    platform::BevelPanel* Panel3;
    QLabel* StaticText2;
    QPlainTextEdit* Memo1;  // preview of a text payload, or the typed payload
    QLabel* Label7;
    QComboBox* ComboBox2;  // channel of a 24-bit image: Red, Green, Blue
    QToolButton* SpeedButton4;  // OK
    QToolButton* SpeedButton3;  // Batal

    platform::OpenPictureDialog OpenPictureDialog1;
    platform::OpenDialog OpenDialog1;

    // Image "Browse": loads the chosen file into HostBitmap.
    virtual void SpeedButton1Click();
    // Payload "Browse": reads the chosen file into WatermarkBits and
    // WatermarkInfo and previews it.
    virtual void SpeedButton2Click();
    // "Batal": asks, resets the window's controls, hides it and shows the
    // main window; true when the user confirmed.
    virtual bool SpeedButton3Click();
    // "OK": the method's action; the template's does nothing.
    virtual void SpeedButton4Click() {}

    // The channel letter of the selected item: 'r', 'g' or 'b'.
    char ChannelLetter() const;

    // Offers the channel box while the image row names an image and a 24-bit
    // image has been loaded through it since the row was last emptied; every
    // change of the image row ends here.
    void updateChannelBox();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The boxes the derived window adds that its resets clear.
    void setOwnBoxes(std::initializer_list<QLineEdit*> boxes);
    void clearOwnBoxes();
    // The two input checks every method window makes first, each with its
    // own warning: an image has been chosen in this window and is still
    // loaded ("Anda belum mendefinisikan citra penampung"), and a payload file
    // has been chosen or text typed ("Anda belum mendefinisikan watermark").
    // True when both pass.
    bool checkImageAndWatermarkChosen() const;
    // Tab order: Edit1, Edit2, Memo1, the given boxes, ComboBox2.
    void setFocusOrder(std::initializer_list<QWidget*> boxes);

private:
    std::vector<QLineEdit*> ownBoxes_;
    bool channelOffered_ = false;
};

// The filter of the image dialogs (the fourth entry, bitmaps, preselected).
QList<platform::FileFilter> PictureFilters();
inline constexpr int kBitmapFilterIndex = 4;

}  // namespace lumora
