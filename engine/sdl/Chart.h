#pragma once
// Line charts drawn with the game's own text and software drawing, saved as PNG. Nothing here
// includes SDL headers.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine::sdl {

struct ChartSeries {
    std::string name;  // in the legend
    Color color;
    std::vector<double> x, y;  // same length
    bool right = false;        // against the right axis (a series of another size)
};

// One plot with its axes; a chart stacks its plots top to bottom.
struct ChartPlot {
    std::string title, xLabel, yLabel, rightLabel;
    bool logY = false;  // y on a log scale; points at or below 0 are left out
    std::vector<ChartSeries> series;
};

struct ChartPage {
    int width = 1280, height = 960;
    std::vector<ChartPlot> plots;
};

// Draws the chart and writes it to path (a PNG). False with the reason when there is nothing
// to draw, the font cannot be read or the file cannot be written.
bool WriteChartPng(const ChartPage& page, const std::string& fontPath, int fontFace,
                   const std::string& path, std::string& error);

// "1.5万", "3亿": a figure as the game writes large numbers on an axis.
std::string AxisNumber(double v);

}  // namespace engine::sdl
