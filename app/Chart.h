#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ReportSample;

// `--report-png FILE.png`: level and chapter (top) and fight power on a log scale (bottom) over
// the simulated hours, labelled in Chinese, drawn into the file at path (the output-file
// helper's temporary). False with the reason when it could not be drawn.
bool WriteChart(const std::string& path, const std::vector<ReportSample>& samples,
                std::uint64_t seed, std::string& error);
