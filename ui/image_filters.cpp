/*
 * Builds each dialog's filter list as pairs of the label the dialog shows and its patterns
 * separated by semicolons; the save lists leave out JPEG, which the pick list offers.
 */
#include "ui/image_filters.h"

namespace lumora {

QList<platform::FileFilter> PictureFilters() {
    return {
        {"Citra (*.bmp *.png *.jpg *.jpeg)", "*.bmp;*.png;*.jpg;*.jpeg"},
        {"Bitmap (*.bmp)", "*.bmp"},
        {"PNG (*.png)", "*.png"},
        {"JPEG (*.jpg *.jpeg)", "*.jpg;*.jpeg"},
    };
}

QList<platform::FileFilter> SavePictureFilters() {
    return {
        {"Citra (*.bmp *.png)", "*.bmp;*.png"},
        {"Bitmap (*.bmp)", "*.bmp"},
        {"PNG (*.png)", "*.png"},
    };
}

QList<platform::FileFilter> SavePngFilters() { return {{"PNG (*.png)", "*.png"}}; }

QList<platform::FileFilter> PayloadFilters() {
    // A single combined entry, so the dialog offers no per-format choice.
    return {{"Teks, citra (*.txt;*.bmp;*.png)", "*.txt;*.bmp;*.png"}};
}

}  // namespace lumora
