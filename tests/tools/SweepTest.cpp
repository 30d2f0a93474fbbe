/*
 * Checks the sweep statistics against values that can be worked out by hand. RunReaching makes
 * runs with known hourly samples and chapter times, which the tests feed to the percentile, table
 * and band functions; the last test parses a report from text instead.
 */
#include "tools/sweep/Sweep.h"

#include <gtest/gtest.h>

namespace {

sweep::Run RunReaching(std::uint64_t seed, std::int64_t secondsToTen) {
    sweep::Run run;
    run.seed = seed;
    // Hour 3 gets chapter 1 + 3 * 3 = 10, the value the band test expects.
    for (int h = 0; h <= 3; ++h) run.hours.push_back({h, 10 + h, 1 + 3 * h, 100 * h});
    run.chaptersReached = {{5, secondsToTen / 2}, {10, secondsToTen}};
    return run;
}

}  // namespace

TEST(Sweep, PercentilesInterpolateAndNeverReachedSortsLast) {
    std::vector<std::optional<double>> sixteen;
    // Filled from 16 down to 1, so the results are right only if Percentile sorts.
    for (int i = 16; i >= 1; --i) sixteen.push_back(i);
    EXPECT_DOUBLE_EQ(*sweep::Percentile(sixteen, 50), 8.5);  // mean of the middle two
    // The rank is 10% of the 15 gaps, 1.5, which falls halfway between the second and third
    // values, 2 and 3.
    EXPECT_DOUBLE_EQ(*sweep::Percentile(sixteen, 10), 2.5);
    EXPECT_DOUBLE_EQ(*sweep::Percentile(sixteen, 90), 14.5);

    std::vector<std::optional<double>> someNever{1.0, std::nullopt, 3.0, std::nullopt};
    EXPECT_DOUBLE_EQ(*sweep::Percentile(someNever, 0), 1.0);
    // Sorted, the list is 1, 3, never, never. The middle lies between 3 and a never, so there is
    // no number to give.
    EXPECT_FALSE(sweep::Percentile(someNever, 50));  // needs a run that never got there
    EXPECT_FALSE(sweep::Percentile({}, 50));
}

TEST(Sweep, HoursToAChapterComeFromTheReportsOwnRecord) {
    const auto run = RunReaching(1, 9000);
    // 9000 seconds divided by 3600 is 2.5 hours.
    EXPECT_DOUBLE_EQ(*sweep::HoursTo(run, 10), 2.5);
    EXPECT_DOUBLE_EQ(*sweep::HoursTo(run, 6), 2.5);  // the first chapter at or past it
    EXPECT_FALSE(sweep::HoursTo(run, 30));
}

TEST(Sweep, TheTablesMedianIsTheMedianOfTheRuns) {
    std::vector<sweep::Run> runs;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) runs.push_back(RunReaching(seed, 3600 * seed));
    const std::string table = sweep::Table(runs);
    // Chapter 10 at seeds 1..16 hours: median 8.5, p10 2.5, p90 14.5; chapter 20 never.
    EXPECT_NE(table.find("     10     2.50     8.50    14.50"), std::string::npos) << table;
    // The spaces are part of the match, so a change of column width fails here as well.
    EXPECT_NE(table.find("     20        -        -        -"), std::string::npos) << table;

    const auto bands = sweep::ChapterBands(runs);
    // One band for each sampled hour, 0 to 3.
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_DOUBLE_EQ(bands[3].p50, 10);
}

TEST(Sweep, ReadsAReportAndRefusesOtherText) {
    const std::string report = R"({"seed": 7, "samples": [
        {"seconds": 0, "level": 1, "chapter": 1, "fightPower": 50},
        {"seconds": 3600, "level": 9, "chapter": 4, "fightPower": 900}],
        "chaptersReached": {"2": 400, "4": 3000}, "totals": {}})";
    std::string error;
    const auto run = sweep::ReadReport(report, error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->seed, 7u);
    // The sample at 3600 seconds becomes hour 1.
    EXPECT_EQ(sweep::Csv({*run}), "seed,hour,level,chapter,fightPower\n7,0,1,1,50\n7,1,9,4,900\n");
    EXPECT_EQ(run->chaptersReached.at(4), 3000);

    // Valid JSON is not enough: a report with only a seed is refused.
    EXPECT_FALSE(sweep::ReadReport("{\"seed\": 1}", error));
    EXPECT_FALSE(sweep::ReadReport("not json", error));
}
