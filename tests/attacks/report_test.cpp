/*
 * Tests the CSV and SVG/PNG renderings of one hand-built RobustnessReport. The report has an
 * untouched row, a jpeg row with wrong bits and a crop row with erasures. It also has two raw rows
 * that cannot be extracted as they are: one aligned successfully and one whose alignment failed.
 * The CSV test pins the header and exact formatting of each line. The plot test checks the SVG
 * frame, XML escaping of the title, the family panels and the dashed threshold line, and the PNG
 * signature.
 */
#include "attacks/report_csv.h"
#include "attacks/report_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "attack_fixtures.h"

namespace lumora {
namespace {

// Sets only the flag and the base-10 logarithm of the false-alarm chance; other fields keep their
// defaults.
Detection Verdict(bool detected, double log10FalseAlarm) {
    Detection d;
    d.detected = detected;
    d.log10FalseAlarm = log10FalseAlarm;
    return d;
}

RobustnessReport SmallReport() {
    RobustnessReport report;
    report.thresholdPercent = 5;
    // Row 0 has no family and stands for the untouched picture, with infinite PSNR.
    report.rows.resize(5);
    report.rows[0].psnr = INFINITY;
    report.rows[0].bitErrorPercent = 0;
    report.rows[0].detection = Verdict(true, std::log10(3e-19));
    report.rows[1].family = FindAttackFamily("jpeg");
    report.rows[1].strength = 50;
    report.rows[1].psnr = 33.25;
    report.rows[1].errors = 3;
    report.rows[1].bitErrorPercent = 12.5;
    report.rows[1].detection = Verdict(false, std::log10(0.042));
    report.rows[2].family = FindAttackFamily("crop");
    report.rows[2].strength = 75;
    report.rows[2].psnr = 12.5;
    report.rows[2].erased = 10;
    report.rows[2].bitErrorPercent = 0;
    // A chance this small is kept only as a logarithm. 10^-9000.2 = 10^0.8 · 10^-9001 ≈ 6.3e-9001,
    // which the CSV prints as 6e-9001.
    report.rows[2].detection = Verdict(true, -9000.2);
    report.rows[3].family = FindAttackFamily("rotate-raw");
    report.rows[3].strength = 5;
    report.rows[3].extractable = false;
    // Aligned reading with 4 erased and 1 wrong bit of 24: 1/20 = 5 % of read bits in error, and
    // (4 + 1)/24 = 20.83 % lost.
    report.rows[3].aligned = AlignedOutcome{"yakin", "", 91.5, 4, 1, 5, Verdict(true, std::log10(2e-7))};
    report.rows[4].family = FindAttackFamily("screenshot");
    report.rows[4].strength = 0.8;
    report.rows[4].extractable = false;
    // A failed alignment leaves no error figure and no detection, so those CSV fields are blank.
    report.rows[4].aligned = AlignedOutcome{"gagal", "Penyejajaran gagal: ...", 0, 0, 0, std::nullopt, std::nullopt};
    for (AttackOutcome& row : report.rows) {
        row.bits = 24;
        row.done = true;
    }
    return report;
}

TEST(RobustnessCsv, OneLinePerRowWithTheFiguresAndRemarks) {
    std::istringstream csv(ReportCsv(SmallReport()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    // One header, five rows, and one extra aligned line for each of the two raw rows makes 8
    // lines.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0],
              "serangan,kekuatan,label,psnr_db,bit,bit_terhapus,bit_salah,galat_persen,lolos,keterangan,"
              "disejajarkan,terdeteksi,peluang_alarm_palsu,hilang_persen");
    EXPECT_EQ(lines[1], "tanpa,,Tanpa serangan,inf,24,0,0,0,1,,0,1,3e-19,0");
    // Lost is 3 of 24 bits, which is 12.5 %.
    EXPECT_EQ(lines[2], "jpeg,50,Kompresi JPEG (kualitas 50),33.25,24,0,3,12.5,0,,0,0,0.042,12.5");
    // No wrong bit, but 10 of 24 erased: 41.67 % lost, over the threshold.
    EXPECT_EQ(lines[3], "crop,75,Potong tepi (bagian tengah 75%),12.5,24,10,0,0,0,,0,1,6e-9001,41.67");
    // A raw row: refused as it is, then its reading after alignment.
    EXPECT_EQ(lines[4],
              "rotate-raw,5,Rotasi tanpa pembalikan (sudut 5°),,24,0,,,0,"
              "tidak dapat diekstrak tanpa penyelarasan,0,,,");
    EXPECT_EQ(lines[5],
              "rotate-raw,5,\"Rotasi tanpa pembalikan (sudut 5°), disejajarkan\",,24,4,1,5,0,,1,1,2e-7,20.83");
    EXPECT_EQ(lines[7],
              "screenshot,0.8,\"Tangkapan layar berbingkai 3 piksel, JPEG 85 (skala 0.8), disejajarkan\","
              ",24,0,,,0,\"penyelarasan gagal, tidak diekstrak\",1,,,");
}

TEST(RobustnessPlot, OnePanelPerExtractableFamilyWithTheThreshold) {
    const std::string svg = PlotSvg(SmallReport(), "Uji & coba");
    // rfind at position 0 tests only whether the text starts with "<svg ".
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("Uji &amp; coba"), std::string::npos);
    EXPECT_NE(svg.find(">Kompresi JPEG<"), std::string::npos);
    EXPECT_NE(svg.find(">Potong tepi<"), std::string::npos);
    EXPECT_EQ(svg.find("Rotasi tanpa"), std::string::npos) << "raw attacks have no bit error to draw";
    // The dashed line marks the report's 5 % threshold.
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);

    const std::vector<std::uint8_t> png = PlotPng(SmallReport(), "Uji");
    ASSERT_GT(png.size(), 8u);
    // Bytes 1..3 of a PNG signature spell "PNG".
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

}  // namespace
}  // namespace lumora
