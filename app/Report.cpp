/*
 * Copies the player's progress out of the live game into plain samples and turns the collected
 * samples into one JSON text. Take reads the shared model objects and the battle's kill count at
 * the moment of the call, so it belongs after the frame it is meant to describe. Json reads no
 * game state: it works from the samples and chapter times stored so far plus the header, end
 * sample and counts passed in, and returns a string without touching a file.
 */
#include "app/Report.h"

#include <algorithm>
#include <cmath>

#include "app/Autoplay.h"
#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "core/Game.h"
#include "growth/RoleTitleItem.h"
#include "model/GameModel.h"

namespace {

// Panel names and the fixed keys only: nothing here needs escaping beyond these.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Writes one integer member, with the separator before it, so the first member of an object must
// pass first = true. Fractions have to be rounded by the caller.
void Field(std::string& out, const char* key, std::int64_t v, bool first = false) {
    if (!first) out += ", ";
    out += Quoted(key) + ": " + std::to_string(v);
}

// The map iterates in key order, so the output does not depend on which panel was pressed first.
// An empty map gives {}.
std::string Presses(const std::map<std::string, std::int64_t>& presses) {
    std::string out = "{";
    bool first = true;
    for (const auto& [panel, n] : presses) {
        if (!first) out += ", ";
        first = false;
        out += Quoted(panel) + ": " + std::to_string(n);
    }
    return out + "}";
}

// The text must end in the object's closing brace, because Json removes that last character to
// append more members to the totals.
std::string SampleJson(const ReportSample& s) {
    std::string out = "{";
    Field(out, "seconds", s.seconds, true);
    Field(out, "level", s.level);
    Field(out, "experience", s.experience);
    Field(out, "chapter", s.chapter);
    // Fight power is a float sum: whole numbers keep the file the same on every machine.
    Field(out, "fightPower", std::llround(s.fightPower));
    Field(out, "coins", s.coins);
    Field(out, "diamonds", s.diamonds);
    Field(out, "goodsHeld", s.goodsHeld);
    Field(out, "equipLowest", s.equipLowest);
    Field(out, "equipHighest", s.equipHighest);
    Field(out, "titlesUnlocked", s.titlesUnlocked);
    Field(out, "petLevel", s.petLevel);
    Field(out, "buffLeft", s.buffLeft);
    Field(out, "kills", s.kills);
    Field(out, "dungeonRuns", s.dungeonRuns);
    Field(out, "draws", s.draws);
    Field(out, "rolls", s.rolls);
    out += ", \"presses\": " + Presses(s.presses);
    return out + "}";
}

}  // namespace

ReportSample Report::Take(Game& game, std::int64_t seconds, const AutoplayCounts* counts) {
    const auto& model = GameModel::Instance();
    ReportSample s;
    s.seconds = seconds;
    s.level = model.lev;
    s.experience = model.exp;
    s.chapter = model.layer;
    s.fightPower = FightModel::Instance().fight;
    s.coins = model.coin;
    s.diamonds = model.money;
    for (const auto& g : model.goodsList) s.goodsHeld += g->num;
    // Both bounds start from a real piece: starting from the sample's 0 would hold the lowest at 0
    // for positive strengths. Strengths 5, 3, 9 give 3 and 9; with no equipment both stay 0.
    if (!model.equipList.empty()) {
        s.equipLowest = s.equipHighest = model.equipList.front()->strength;
        for (const auto& e : model.equipList) {
            s.equipLowest = std::min(s.equipLowest, e->strength);
            s.equipHighest = std::max(s.equipHighest, e->strength);
        }
    }
    for (int id : RoleTitleItem::titleList) s.titlesUnlocked += model.Get_TitleIdIsOpen(id);
    s.petLevel = model.pet_lev;
    s.buffLeft = model.GetBuffTime();
    s.kills = game.Get<BattleStats>().kills;
    // Without counts these members keep their zeros and the empty map, and SampleJson still writes
    // them.
    if (counts) {
        s.dungeonRuns = counts->dungeonRuns;
        s.draws = counts->draws;
        s.rolls = counts->rolls;
        s.presses = counts->presses;
    }
    return s;
}

std::string Report::Json(const Header& h, const ReportSample& end,
                         const AutoplayCounts* counts) const {
    std::string out = "{\n  \"program\": \"idlerpg\", \"version\": " + Quoted(IDLERPG_VERSION);
    // Written directly because Field takes a signed value, and a seed above 2^63 - 1 would come
    // out negative.
    out += ", \"seed\": " + std::to_string(h.seed);
    out += ", \"serviceTime\": " + std::to_string(h.serviceTime);
    out += ", \"simulatedSeconds\": " + std::to_string(std::llround(h.simulatedSeconds));
    out += ", \"autoplay\": ";
    out += counts ? "true" : "false";
    out += ",\n  \"samples\": [";
    for (std::size_t i = 0; i < samples_.size(); ++i)
        out += (i ? ",\n    " : "\n    ") + SampleJson(samples_[i]);
    out += "\n  ],\n  \"chaptersReached\": {";
    bool first = true;
    // Goes in ascending chapter order. JSON keys must be strings, so chapter 3 reached at 120 s
    // becomes "3": 120.
    for (const auto& [chapter, seconds] : reached_) {
        out += (first ? "\"" : ", \"") + std::to_string(chapter) + "\": " + std::to_string(seconds);
        first = false;
    }
    out += "},\n  \"totals\": " + SampleJson(end);
    if (counts) {
        out.pop_back();  // the totals go on with what the autoplayer counted
        // Summed over the panels of counts, not of end: presses of 2 and 3 give 5.
        std::int64_t all = 0;
        for (const auto& [panel, n] : counts->presses) all += n;
        Field(out, "pressesAll", all);
        Field(out, "passes", counts->passes);
        Field(out, "raises", counts->raises);
        Field(out, "washes", counts->washes);
        Field(out, "rollsApplied", counts->rollsApplied);
        Field(out, "compositions", counts->compositions);
        Field(out, "videos", counts->videos);
        Field(out, "entries", counts->entries);
        Field(out, "claims", counts->claims);
        Field(out, "giftCodes", counts->giftCodes);
        Field(out, "missedTaps", counts->missedTaps);
        Field(out, "panelsLeftOpen", counts->panelsLeftOpen);
        out += "}";
    }
    return out + "\n}\n";
}
