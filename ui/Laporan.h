// The base window of the two reports.
#pragma once

#include <QWidget>

namespace lumora {

class TFLaporan : public QWidget {
public:
    explicit TFLaporan(QWidget* parent = nullptr);
};

}  // namespace lumora
