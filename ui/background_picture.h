// The background picture of the main and About windows: the title "Lumora" in
// decorative lettering on a light patterned background, 572 x 404 pixels,
// 24 bits per pixel. Drawn in code, so the program ships no picture file.
#pragma once

#include <QImage>

namespace lumora {

inline constexpr int kBackgroundWidth = 572;
inline constexpr int kBackgroundHeight = 404;

// The same picture on every call (drawn once).
const QImage& BackgroundPicture();

}  // namespace lumora
