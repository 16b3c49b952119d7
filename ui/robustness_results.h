// Showing a robustness report in the window: a sortable table, one small
// chart per attack family (bit error against strength, with the threshold),
// and the summary lines.
#pragma once

#include <QString>

#include "attacks/robustness_run.h"

class QTableWidget;
class QWidget;

namespace lumora {

// Fills the table with one row per report row. Numbers are shown in the
// user's locale and sort as numbers.
void FillRobustnessTable(QTableWidget* table, const RobustnessReport& report);

// A sheet headed by `title` (what was tested, so a saved picture stands on
// its own) holding one chart per family, three to a row: bit error against
// strength with the threshold, both named in a legend. A raw family is
// charted as read after alignment.
QWidget* MakeRobustnessCharts(const RobustnessReport& report, const QString& title, QWidget* parent);

// One line per family: how far its watermark survives.
QString RobustnessSummary(const RobustnessReport& report);

}  // namespace lumora
