// A panel framed the classic way: an optional single-line border, an outer
// bevel, a gap of the panel's colour (the border width) and an inner bevel.
// Raised bevels are light on the top and left edges, lowered ones dark.
#pragma once

#include <QWidget>

namespace lumora::platform {

enum class Bevel { None, Lowered, Raised };

class BevelPanel : public QWidget {
public:
    explicit BevelPanel(QWidget* parent = nullptr);

    void setBevelOuter(Bevel bevel) {
        outer_ = bevel;
        update();
    }
    void setBevelInner(Bevel bevel) {
        inner_ = bevel;
        update();
    }
    void setBevelWidth(int width) {
        bevelWidth_ = width;
        update();
    }
    void setBorderWidth(int width) {
        borderWidth_ = width;
        update();
    }
    void setSingleBorder(bool on) {
        singleBorder_ = on;
        update();
    }

    Bevel bevelOuter() const { return outer_; }
    Bevel bevelInner() const { return inner_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    bool singleBorder_ = false;
};

}  // namespace lumora::platform
