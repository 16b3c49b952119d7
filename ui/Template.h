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
#include <optional>
#include <string>
#include <vector>

#include "ui/platform/file_dialogs.h"

class QComboBox;
class QMimeData;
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
    QComboBox* ComboBox2;       // channel of a 24-bit image: Red, Green, Blue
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
    // Return runs "OK", Escape "Batal".
    void keyPressEvent(QKeyEvent* event) override;
    // One local file dropped on the watermark row or a preview panel (a
    // ".txt" or ".bmp") fills the watermark row; dropped anywhere else, the
    // image row; as "Browse" would.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The boxes the derived window adds that its resets clear.
    void setOwnBoxes(std::initializer_list<QLineEdit*> boxes);
    void clearOwnBoxes();
    // The two input checks every method window makes first, each with its
    // own warning: an image has been chosen in this window and is still
    // loaded ("Anda belum mendefinisikan citra penampung"), and a payload file
    // has been chosen or text typed ("Anda belum mendefinisikan watermark").
    // True when both pass.
    bool checkImageAndWatermarkChosen() const;

    // The image and payload rows as "Browse" fills them once a file is chosen
    // (also by a drop). The image is loaded into HostBitmap; the payload read
    // into WatermarkBits and WatermarkInfo and previewed.
    void loadImage(const QString& path);
    void loadPayload(const QString& path);

    // A window acts only on the files its boxes show. HostBitmap and
    // WatermarkBits are shared by the method windows: when they hold another
    // window's files, these read this window's again (a file that is gone
    // ends the action with its load error).
    void useShownImage();
    void useShownPayload();
    // The memo is the payload when the payload row is empty, or names a file
    // that gave no bits (an audio file).
    bool payloadIsTyped() const;
    // Empties the payload row and the memo; a memo that showed a text file
    // takes typing again.
    void forgetPayloadRow();
    // A path typed into the watermark row, once the row is left or Return is
    // pressed: an existing text or picture file is read and previewed as
    // "Browse" would; for any other text the previews of a file are emptied.
    // A file that cannot be read shows its load error.
    void previewTypedPayload();
    // Tab order: Edit1, Edit2, Memo1, the given boxes, ComboBox2.
    void setFocusOrder(std::initializer_list<QWidget*> boxes);

private:
    struct Drop {
        QString path;
        bool payload;  // the watermark row, else the image row
    };
    // What a drop of `data` at `position` would fill; nothing for a drop
    // that is not accepted there.
    std::optional<Drop> dropAt(const QMimeData* data, QPoint position) const;
    void readPayloadFile(const std::string& path);

    std::vector<QLineEdit*> ownBoxes_;
    bool memoShowsTextFile_ = false;
    bool channelOffered_ = false;
};

}  // namespace lumora
