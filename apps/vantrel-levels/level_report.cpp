/*
 * Writes the results of a level analysis into one folder in three forms: report.json with the full
 * figures and the runs, report.md with one table row per level, and report.png with the plot. The
 * small helpers come in pairs, one giving JSON and one giving table text for the same data, with
 * null or an empty list in the first where the second shows "-". WriteReport only formats what it
 * is given; the summaries, failures and header must be complete before the call.
 */
#include "apps/vantrel-levels/level_report.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "apps/vantrel-levels/report_plot.h"

namespace vt::levels {

namespace {

std::string Fixed(double v, int decimals) {
    char buf[32];
    // Rounds as printf does, so 66.7 with 0 decimals becomes "67"; a result longer than 31
    // characters would be cut off.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Join(const std::vector<std::string>& items, const char* sep = ", ") {
    std::string out;
    // The separator depends on whether out holds text yet, so empty items at the start leave no
    // separator behind.
    for (const auto& i : items) out += (out.empty() ? "" : sep) + i;
    return out;
}

nlohmann::json SpreadJson(const Spread& s) {
    // Null tells a reader that nothing was measured; zeros would look like real times.
    if (!s.count) return nullptr;
    return {{"min", s.min}, {"median", s.median}, {"max", s.max}, {"count", s.count}};
}

std::string SpreadText(const Spread& s) {
    if (!s.count) return "-";
    return Fixed(s.median, 1) + " (" + Fixed(s.min, 1) + "-" + Fixed(s.max, 1) + ")";
}

std::string Deaths(const LevelSummary& s) {
    std::vector<std::string> parts;
    // An empty obstacle name is shown as "unnamed" here, while report.json keeps the empty key as
    // it is.
    for (const auto& [o, n] : s.deathsByObstacle) parts.push_back((o.empty() ? "unnamed" : o) + " " + std::to_string(n));
    return parts.empty() ? "-" : Join(parts);
}

std::string Variants(const LevelSummary& s) {
    std::vector<std::string> parts;
    for (const auto& [v, n] : s.deathVariants) parts.push_back(v + " " + std::to_string(n));
    return parts.empty() ? "-" : Join(parts);
}

nlohmann::json LayoutsJson(const Layouts& layouts) {
    // Starting from an explicit array makes an empty result print as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [played, alike] : layouts) out.push_back({{"seed", played}, {"seeds", alike}});
    return out;
}

nlohmann::json WhatIfJson(const std::vector<WhatIf>& whatIfs) {
    nlohmann::json out = nlohmann::json::array();
    for (const WhatIf& w : whatIfs) out.push_back({{"without", w.tag}, {"compared", w.compared}, {"changed", w.changed}});
    return out;
}

std::string WhatIfText(const std::vector<WhatIf>& whatIfs) {
    std::vector<std::string> parts;
    for (const WhatIf& w : whatIfs)
        parts.push_back("without " + Plural(w.tag) + " " + std::to_string(w.changed) + "/" + std::to_string(w.compared));
    return parts.empty() ? "-" : Join(parts);
}

nlohmann::json LevelJson(const LevelReport& l) {
    const LevelSummary& s = l.summary;
    nlohmann::json seeds = nlohmann::json::array();
    for (const SeedShare& seed : s.seeds)
        seeds.push_back({{"seed", seed.seed},
                         {"wins", seed.wins},
                         {"played", seed.played},
                         {"share", seed.share},
                         {"longestWindow", seed.longestWindow}});
    // The figures at the top level are those of the seed with the lowest share; "seeds" holds them
    // for each seed played. Shares stay fractions here while bands are in percent, so a share of
    // 0.8 lies in a band from 80 to 100. nlohmann's default object sorts its keys, so the order
    // written here does not show in the file.
    nlohmann::json j = {{"level", s.level.Name()},
                        {"template", s.facts.templateId},
                        {"share", s.lowest.share},
                        {"lowestSeed", s.lowest.seed},
                        {"wins", s.lowest.wins},
                        {"played", s.lowest.played},
                        {"longestWindow", s.lowest.longestWindow},
                        {"seeds", seeds},
                        {"layouts", LayoutsJson(s.layouts)},
                        {"randomPicks", s.facts.randomPicks},
                        {"kinds", s.facts.kinds},
                        {"variants", s.facts.variants},
                        {"obstacles", s.facts.obstacles},
                        {"runSeconds", SpreadJson(s.runSeconds)},
                        {"slowSeconds", SpreadJson(s.slowSeconds)},
                        {"deathsByObstacle", s.deathsByObstacle},
                        {"deathVariants", s.deathVariants},
                        {"unfinished", s.unfinished},
                        {"whatIf", WhatIfJson(s.whatIfs)},
                        {"failures", l.failures}};
    // The key is present even without a band, as null. "enters" is added only when there is a
    // band, so it goes into an object, and only when it names something.
    j["band"] = s.band ? nlohmann::json{{"min", s.band->min}, {"max", s.band->max}} : nlohmann::json();
    if (s.band && !s.band->enters.empty()) j["band"]["enters"] = s.band->enters;
    // Unlike the band, the whole "framing" key is left out when the level was not measured, so
    // readers have to test for it.
    if (s.framingMeasured)
        j["framing"] = {{"slowFrames", s.framing.slowFrames},
                        {"framedFrames", s.framing.framedFrames},
                        {"framedShare", s.FramedShare()},
                        {"nearPlaneFrames", s.framing.nearPlaneFrames},
                        {"runsWithNearPlane", s.framingRunsWithNearPlane},
                        {"firstMiss", s.framing.firstMiss},
                        {"firstNearPlane", s.framing.firstNearPlane}};
    nlohmann::json runs = nlohmann::json::array();
    for (const RunResult& r : l.runs) runs.push_back(ToJson(r));
    j["runs"] = runs;
    return j;
}

void WriteFile(const std::string& path, const std::string& text) {
    // The stream creates the file but not its folder, so a missing folder ends in the throw below.
    // An existing report is overwritten.
    std::ofstream out(path, std::ios::trunc);
    if (!(out << text)) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// The three files are written one after the other, so a failure on the way leaves the earlier ones
// in the folder, beside any older versions of the rest.
void WriteReport(const std::vector<LevelReport>& levels, const ReportHeader& header, const std::string& folder) {
    nlohmann::json report = {{"pressMoments", {{"first", header.firstPress}, {"last", header.lastPress}, {"step", header.step}}},
                             {"seeds", header.seeds},
                             {"framing", header.framing},
                             {"seconds", header.seconds},
                             {"workers", header.workers},
                             {"wonRunSeconds", SpreadJson(header.wonRuns)}};
    // The key is absent when the whole game was not part of the analysis; an empty list means it
    // was and nothing failed.
    if (header.wholeGame) report["gameFailures"] = header.gameFailures;
    // Set before the loop so that a report without levels still holds an empty list.
    report["levels"] = nlohmann::json::array();
    for (const LevelReport& l : levels) report["levels"].push_back(LevelJson(l));
    WriteFile(folder + "/report.json", report.dump(1) + "\n");

    std::ostringstream md;
    md << "# Level analysis\n\n";
    md << "Press moments: frames " << header.firstPress << "-" << header.lastPress << " after the level opened, "
       << header.step << " apart; seeds";
    for (unsigned long seed : header.seeds) md << " " << seed;
    md << "; a level whose random picks give different layouts on those seeds plays one seed per layout and"
          " shows the lowest share.\n\n";
    // Header, divider and rows are built apart and must agree: 11 fixed columns, 2 more with
    // framing, then the check. A new column has to go into all three at the same position, or the
    // cells after it shift.
    md << "| level | share | band | longest window (frames) | kinds | obstacles | won run s: median (min-max) | "
          "slow motion s: median (min-max) | deaths per obstacle | death variants | outcomes changed |";
    if (header.framing) md << " framed | near plane (frames) |";
    md << " check |\n|---|---|---|---|---|---|---|---|---|---|---|";
    if (header.framing) md << "---|---|";
    md << "---|\n";
    for (const LevelReport& l : levels) {
        const LevelSummary& s = l.summary;
        // The share is a fraction and becomes a percentage here, so 0.8 is shown as "80 %" beside
        // a band such as "80-100 %".
        md << "| " << s.level.Name() << " | " << Fixed(s.lowest.share * 100, 0) << " % | "
           << (s.band ? Fixed(s.band->min, 0) + "-" + Fixed(s.band->max, 0) + " %" : std::string("-")) << " | "
           << s.lowest.longestWindow << " | " << Join(s.facts.kinds) << " | " << s.facts.obstacles.size() << " | "
           << SpreadText(s.runSeconds) << " | " << SpreadText(s.slowSeconds) << " | " << Deaths(s) << " | "
           << Variants(s) << " | " << WhatIfText(s.whatIfs) << " |";
        // The condition is the report's, not the level's, so that each row has as many cells as
        // the header; a level without a framing measurement shows "-" for its share.
        if (header.framing)
            md << " " << (s.framingMeasured ? Fixed(s.FramedShare() * 100, 0) + " %" : std::string("-")) << " | "
               << s.framing.nearPlaneFrames << " |";
        // Failures are joined with semicolons to keep them apart from commas inside a message; an
        // empty list reads "ok".
        md << " " << (l.failures.empty() ? std::string("ok") : Join(l.failures, "; ")) << " |\n";
    }
    md << "\nWon runs of these levels: " << SpreadText(header.wonRuns) << " s (median (min-max)).\n";
    if (header.wholeGame)
        md << "Whole game: " << (header.gameFailures.empty() ? std::string("ok") : Join(header.gameFailures, "; "))
           << ".\n";
    WriteFile(folder + "/report.md", md.str());
    // The plot comes last, so both text reports are already written if drawing it fails.
    WritePlot(levels, folder + "/report.png");
}

}  // namespace vt::levels
