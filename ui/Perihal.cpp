/*
 * Builds the About window: a framed panel with the background picture stretched over its inside,
 * three credit labels laid over the picture, and a "Kembali" button that only hides the window.
 * The button's click reaches SpeedButton1Click through the guarded connection.
 */
#include "ui/Perihal.h"

#include <QLabel>
#include <QToolButton>

#include "ui/background_picture.h"
#include "ui/platform/bevel_panel.h"
#include "ui/platform/guard.h"
#include "ui/platform/image_view.h"
#include "ui/platform/window_layout.h"

namespace lumora {

TFPerihal* FPerihal = nullptr;

namespace {

QLabel* CreditLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    platform::PlaceLabel(label, x, y);
    return label;
}

}  // namespace

TFPerihal::TFPerihal(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Perihal"));
    setFont(platform::WindowFont(QStringLiteral("MS Sans Serif"), 8));
    platform::SetOuterGeometry(this, 240, 260, 290, 223);

    Panel1 = new platform::BevelPanel(this);
    Panel1->setGeometry(8, 8, 265, 177);
    Panel1->setBevelInner(platform::Bevel::Raised);
    Panel1->setBevelOuter(platform::Bevel::Lowered);
    Panel1->setBevelWidth(2);
    Panel1->setBorderWidth(5);

    // The picture is a child of Panel1, inset 8 pixels from its edge; the labels and the button
    // created after it are later siblings, so they are painted on top of it.
    Image1 = new platform::ImageView(Panel1);
    Image1->setGeometry(8, 8, 249, 153);
    Image1->setStretch(true);
    Image1->setPicture(BackgroundPicture());

    // Labels draw no background, so the picture shows through.
    Label1 = CreditLabel(Panel1, QStringLiteral("Dibuat oleh :"), 104, 8);
    Label2 = CreditLabel(Panel1, QStringLiteral("Tim Pengembang Lumora"), 64, 32);
    Label3 = CreditLabel(Panel1, QStringLiteral("-2003-"), 112, 56);

    SpeedButton1 = platform::MakeSpeedButton(Panel1, QStringLiteral("&Kembali"), 80, 128, 105, 25, true);
    platform::ConnectGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

// Only hides: the window and its controls stay as they are for the next time it is shown.
void TFPerihal::SpeedButton1Click() { hide(); }

}  // namespace lumora
