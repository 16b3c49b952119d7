/*
 * Draws the robustness chart through a small Painter interface. One painter writes SVG elements
 * into a text stream; the other draws into an OpenCV picture and encodes it as PNG. Draw lays out
 * the title, a caption and a grid of panels, four to a row, and DrawPanel fills each panel from
 * one family's rows as ordered by RowsByFamily. Both entry points compute the panels and the
 * canvas size the same way, so the SVG and the PNG share one layout, and finish is called once,
 * after all drawing.
 */
#include "attacks/report_plot.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include <opencv2/imgproc.hpp>

#include "align/raster_mat.h"
#include "attacks/family_rows.h"
#include "attacks/report_csv.h"
#include "core/errors.h"
#include "core/io/png_codec.h"

namespace lumora {

namespace {

// Components run 0 to 255 in red, green, blue order; the SVG writes them as rgb(), and the PNG
// painter reorders them into OpenCV's blue-green-red.
struct Colour {
    int red, green, blue;
};
constexpr Colour kInk{40, 40, 40};
constexpr Colour kGrid{215, 215, 215};
constexpr Colour kLine{31, 98, 173};
constexpr Colour kThreshold{200, 40, 40};

enum class Anchor { Start, Middle, End };

// What a chart is drawn with; the layout below talks only to this.
class Painter {
public:
    virtual ~Painter() = default;
    virtual void line(double x1, double y1, double x2, double y2, Colour colour, double width, bool dashed) = 0;
    virtual void dot(double x, double y, double radius, Colour colour) = 0;
    virtual void text(double x, double y, const std::string& text, double size, Anchor anchor, Colour colour) = 0;
};

class SvgPainter : public Painter {
public:
    SvgPainter(int width, int height) {
        // The classic locale keeps "." as the decimal separator in coordinates, whatever the
        // global locale is.
        svg_.imbue(std::locale::classic());
        svg_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
             << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"DejaVu Sans, sans-serif\">\n"
             << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    }
    void line(double x1, double y1, double x2, double y2, Colour c, double width, bool dashed) override {
        svg_ << "<line x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\" stroke=\""
             << Rgb(c) << "\" stroke-width=\"" << width << '"' << (dashed ? " stroke-dasharray=\"5,4\"" : "") << "/>\n";
    }
    void dot(double x, double y, double radius, Colour c) override {
        svg_ << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << radius << "\" fill=\"" << Rgb(c) << "\"/>\n";
    }
    void text(double x, double y, const std::string& t, double size, Anchor anchor, Colour c) override {
        // Indexed by the Anchor value, so this table's order must follow the enum's.
        static const char* const kAnchors[] = {"start", "middle", "end"};
        svg_ << "<text x=\"" << x << "\" y=\"" << y << "\" font-size=\"" << size << "\" text-anchor=\""
             << kAnchors[static_cast<int>(anchor)] << "\" fill=\"" << Rgb(c) << "\">" << Escape(t) << "</text>\n";
    }
    std::string finish() { return svg_.str() + "</svg>\n"; }

private:
    static std::string Rgb(Colour c) {
        return "rgb(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
    }
    // Only element content is escaped, which is the only place text is written.
    static std::string Escape(const std::string& t) {
        std::string out;
        for (const char c : t) {
            switch (c) {
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '&': out += "&amp;"; break;
                default: out += c;
            }
        }
        return out;
    }
    std::ostringstream svg_;
};

class PngPainter : public Painter {
public:
    PngPainter(int width, int height) : image_(height, width, CV_8UC3, cv::Scalar(255, 255, 255)) {}
    void line(double x1, double y1, double x2, double y2, Colour c, double width, bool dashed) override {
        // Widths are rounded to whole pixels, at least one, so the 1.5-wide threshold line becomes
        // 2 pixels thick.
        const int thickness = std::max(1, static_cast<int>(std::lround(width)));
        if (!dashed) {
            cv::line(image_, Point(x1, y1), Point(x2, y2), Bgr(c), thickness, cv::LINE_AA);
            return;
        }
        // Dashes are 5 pixels long in a 9-pixel period, the same as the SVG's 5,4 pattern. The
        // last dash is cut at the line's end, and a zero-length line draws nothing.
        const double length = std::hypot(x2 - x1, y2 - y1);
        for (double s = 0; s < length; s += 9) {
            const double e = std::min(length, s + 5);
            cv::line(image_, Point(x1 + (x2 - x1) * s / length, y1 + (y2 - y1) * s / length),
                     Point(x1 + (x2 - x1) * e / length, y1 + (y2 - y1) * e / length), Bgr(c), thickness, cv::LINE_AA);
        }
    }
    void dot(double x, double y, double radius, Colour c) override {
        cv::circle(image_, Point(x, y), static_cast<int>(std::lround(radius)), Bgr(c), cv::FILLED, cv::LINE_AA);
    }
    void text(double x, double y, const std::string& t, double size, Anchor anchor, Colour c) override {
        const std::string ascii = Ascii(t);
        // A size of 30 maps to the Hershey font's scale 1.
        const double scale = size / 30.0;
        int baseline = 0;
        // The measured width places the text for its anchor: Middle shifts it left by half the
        // width, End by the whole width. In both painters y is the baseline.
        const cv::Size extent = cv::getTextSize(ascii, cv::FONT_HERSHEY_SIMPLEX, scale, 1, &baseline);
        double left = x;
        if (anchor == Anchor::Middle) left -= extent.width / 2.0;
        if (anchor == Anchor::End) left -= extent.width;
        cv::putText(image_, ascii, Point(left, y), cv::FONT_HERSHEY_SIMPLEX, scale, Bgr(c), 1, cv::LINE_AA);
    }
    // Through the core's PNG writer: OpenCV's image codecs would load every
    // codec library of the system into the program.
    std::vector<std::uint8_t> finish() { return EncodePng(align::RasterFromBgr(image_), "grafik.png"); }

private:
    static cv::Point Point(double x, double y) {
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    static cv::Scalar Bgr(Colour c) { return cv::Scalar(c.blue, c.green, c.red); }
    // The built-in stroke font has ASCII only.
    static std::string Ascii(const std::string& t) {
        std::string out;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const auto byte = static_cast<unsigned char>(t[i]);
            // ASCII bytes pass through. Each multibyte UTF-8 character becomes an ASCII spelling
            // of one of the few symbols the labels use, or '?', and its continuation bytes are
            // then skipped. rfind at position 0 tests whether the rest starts with the symbol.
            if (byte < 0x80) {
                out += t[i];
                continue;
            }
            const std::string rest = t.substr(i);
            if (rest.rfind("°", 0) == 0)
                out += " deg";
            else if (rest.rfind("σ", 0) == 0)
                out += "sigma";
            else if (rest.rfind("γ", 0) == 0)
                out += "gamma";
            else if (rest.rfind("≤", 0) == 0)
                out += "<=";
            else
                out += '?';
            while (i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) ++i;
        }
        return out;
    }
    cv::Mat image_;
};

// Panel size in pixels; kTop leaves room for the title and caption above the first row of panels.
constexpr int kPanelWidth = 250;
constexpr int kPanelHeight = 180;
constexpr int kColumns = 4;
constexpr int kTop = 56;
constexpr int kMargin = 16;

// One panel per extractable family: raw rows have no bit error of their own to draw.
std::vector<FamilyRows> Panels(const RobustnessReport& report) {
    return RowsByFamily(report.rows, RawFamilies::Excluded);
}

// The top of the bit error axis: a multiple of 10 above every value and the
// threshold, at least 10 and at most 100.
double AxisTop(const RobustnessReport& report) {
    // Every row with a bit error counts, raw ones too, so all panels share one scale. Example: a
    // threshold of 12 and a largest error of 23.4 give 23.4, rounded up to 30.
    double top = std::max(10.0, report.thresholdPercent);
    for (const AttackOutcome& row : report.rows) {
        if (row.bitErrorPercent) top = std::max(top, *row.bitErrorPercent);
    }
    return std::min(100.0, std::ceil(top / 10) * 10);
}

void DrawPanel(Painter& painter, const FamilyRows& panel, double left, double top, double axisTop, double threshold) {
    const double plotLeft = left + 38;
    const double plotRight = left + kPanelWidth - 12;
    const double plotTop = top + 26;
    const double plotBottom = top + kPanelHeight - 34;
    auto yOf = [&](double percent) {
        // Values above the axis top are drawn on the top edge rather than outside the panel.
        return plotBottom - (std::min(percent, axisTop) / axisTop) * (plotBottom - plotTop);
    };
    const std::size_t n = panel.rows.size();
    auto xOf = [&](std::size_t i) {
        // A single strength sits in the middle. Otherwise strengths are spread evenly with a
        // 10-pixel inset on each side: three strengths on the 200-pixel plot land 10, 100 and 190
        // pixels from its left edge.
        return n == 1 ? (plotLeft + plotRight) / 2 : plotLeft + 10 + (plotRight - plotLeft - 20) * i / (n - 1.0);
    };

    painter.text(left + kPanelWidth / 2.0, top + 14, std::string(panel.family->label), 12, Anchor::Middle, kInk);
    // Three grid lines, at 0, at half and at the axis top, each labelled to its left.
    for (int k = 0; k <= 2; ++k) {
        const double value = axisTop * k / 2;
        painter.line(plotLeft, yOf(value), plotRight, yOf(value), kGrid, 1, false);
        painter.text(plotLeft - 4, yOf(value) + 4, ReportNumber(value), 10, Anchor::End, kInk);
    }
    painter.line(plotLeft, plotBottom, plotRight, plotBottom, kInk, 1, false);
    painter.line(plotLeft, plotTop, plotLeft, plotBottom, kInk, 1, false);
    painter.line(plotLeft, yOf(threshold), plotRight, yOf(threshold), kThreshold, 1.5, true);

    const AttackOutcome* previous = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const AttackOutcome& row = *panel.rows[i];
        painter.text(xOf(i), plotBottom + 14, FormatStrength(row.strength) + std::string(panel.family->unit), 10,
                     Anchor::Middle, kInk);
        // A row with no bit error figure keeps its strength label but gets no dot, and it breaks
        // the line so that its neighbours are not joined across the gap.
        if (!row.bitErrorPercent) {
            previous = nullptr;
            continue;
        }
        if (previous != nullptr) {
            painter.line(xOf(i - 1), yOf(*previous->bitErrorPercent), xOf(i), yOf(*row.bitErrorPercent), kLine, 2,
                         false);
        }
        painter.dot(xOf(i), yOf(*row.bitErrorPercent), 3.5, kLine);
        previous = &row;
    }
    painter.text(left + kPanelWidth / 2.0, plotBottom + 28, std::string(panel.family->parameter), 10, Anchor::Middle,
                 kInk);
}

void Draw(Painter& painter, const RobustnessReport& report, const std::string& title,
          const std::vector<FamilyRows>& panels) {
    painter.text(kMargin, 22, title, 15, Anchor::Start, kInk);
    painter.text(kMargin, 42,
                 "Galat bit (%) terhadap kekuatan serangan; garis putus-putus: ambang " +
                     ReportNumber(report.thresholdPercent) + " %",
                 11, Anchor::Start, kInk);
    const double axisTop = AxisTop(report);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // Panels fill each row of kColumns from left to right, so the fifth panel starts the
        // second row.
        const double left = kMargin + static_cast<double>(i % kColumns) * kPanelWidth;
        const double top = kTop + static_cast<double>(i / kColumns) * kPanelHeight;
        DrawPanel(painter, panels[i], left, top, axisTop, report.thresholdPercent);
    }
}

struct Size {
    int width, height;
};

Size CanvasSize(std::size_t panels) {
    // There is at least one column and one row, so an empty report still gets a canvas for the
    // title. Example: 6 panels give 4 columns and 2 rows, 2*16+4*250 = 1032 wide and 56+2*180+16 =
    // 432 high.
    const std::size_t columns = std::clamp<std::size_t>(panels, 1, kColumns);
    const std::size_t rows = std::max<std::size_t>(1, (panels + kColumns - 1) / kColumns);
    return {static_cast<int>(2 * kMargin + columns * kPanelWidth),
            static_cast<int>(kTop + rows * kPanelHeight + kMargin)};
}

}  // namespace

std::string PlotSvg(const RobustnessReport& report, const std::string& title) {
    const std::vector<FamilyRows> panels = Panels(report);
    const Size size = CanvasSize(panels.size());
    // The width is at least 560 whatever the panel count; a single panel alone would give 282.
    SvgPainter painter(std::max(size.width, 560), size.height);
    Draw(painter, report, title, panels);
    return painter.finish();
}

std::vector<std::uint8_t> PlotPng(const RobustnessReport& report, const std::string& title) {
    const std::vector<FamilyRows> panels = Panels(report);
    const Size size = CanvasSize(panels.size());
    PngPainter painter(std::max(size.width, 560), size.height);
    Draw(painter, report, title, panels);
    return painter.finish();
}

}  // namespace lumora
