/*
 * Keeps one weak pointer per role in a fixed table indexed by the enum value, so a destroyed
 * window reads as null and Show passes over it.
 */
#include "ui/navigation.h"

#include <QPointer>
#include <QWidget>
#include <array>

#include "ui/platform/window_layout.h"

namespace lumora::navigation {
namespace {

constexpr std::size_t kScreenCount = static_cast<std::size_t>(Screen::Last) + 1;

std::array<QPointer<QWidget>, kScreenCount>& Windows() {
    static std::array<QPointer<QWidget>, kScreenCount> windows;
    return windows;
}

}  // namespace

void Register(Screen screen, QWidget* window) { Windows()[static_cast<std::size_t>(screen)] = window; }

void Show(Screen screen) {
    if (QWidget* window = Windows()[static_cast<std::size_t>(screen)]) platform::ShowWindow(window);
}

void MoveTo(QWidget* from, Screen to) {
    // Hides first, so the source is gone even when the target role has no window.
    from->hide();
    Show(to);
}

}  // namespace lumora::navigation
