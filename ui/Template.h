// The base window of the four method windows.
#pragma once

#include <QWidget>

namespace lumora {

class TFTemplate : public QWidget {
public:
    explicit TFTemplate(QWidget* parent = nullptr);
};

}  // namespace lumora
