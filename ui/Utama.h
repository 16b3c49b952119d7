// The main window: the background picture and the main menu, the only way
// into the four method windows, the help command, the About window and the
// exit question. The file-kind tests and the quality figures live here as
// methods too; they hand the work to the core.
#pragma once

#include <QList>
#include <QMainWindow>
#include <string_view>

namespace lumora {

class Raster;
namespace platform {
class ImageView;
}

class TFUtama : public QMainWindow {
public:
    explicit TFUtama(QWidget* parent = nullptr);

    platform::ImageView* Image1;
    QMenuBar* MainMenu1;
    // Top-level items; the first three open their sub-menus.
    QAction* Enkode1;
    QAction* DekodeWatermark1;
    QAction* UjiKetahanan1;
    QAction* Bantuan1;
    QAction* Keluar1;
    // Sub-menu items.
    QAction* MetodeDCT1;
    QAction* MetodeAdaptif1;
    QAction* MetodeDCT2;
    QAction* MetodeAdaptif2;
    QAction* BantuanLumora1;
    QAction* Perihal1;

    // Every item of MainMenu1, for carrying the shortcuts in every window.
    QList<QAction*> MenuActions() const;

    void MetodeDCT1Click();
    void MetodeAdaptif1Click();
    void MetodeDCT2Click();
    void MetodeAdaptif2Click();
    void UjiKetahanan1Click();
    void BantuanLumora1Click();
    void Perihal1Click();
    void Keluar1Click();

    bool IsCitra(std::string_view name) const;
    bool IsTeks(std::string_view name) const;
    double mse(const Raster& a, const Raster& b) const;
    double psnr(const Raster& a, const Raster& b) const;

protected:
    // Closing the main window ends the program without a question.
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenu();
    QAction* addItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut, void (TFUtama::*handler)());
};

extern TFUtama* FUtama;

}  // namespace lumora
