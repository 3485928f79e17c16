#pragma once

#include "qn/opencv/image-binary-archiver.h"
#include "qn/opencv/template-count.h"
#include "tweak/recognition/rune-analysis.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qn {

// A candidate of the template stage: the rune of the rule that scored and
// its score. The rule outlives the candidate.
struct ImageCompareResult {
    ImageCompareResult(const Rune& matched, double match_score) : rune(&matched), score(match_score) {}
    bool operator<(const ImageCompareResult& other) const { return score < other.score; }

    const Rune* rune;
    double score;
};

// TOS cells: colour rows first, then image templates from "tos.json" in
// six lists by rune state. A template above 0.99 decides at once; else the
// best above 0.97 (0.95 for lightning), the earliest on ties. The
// monochrome, frozen and dynamic-analysis switches of g_game_settings say
// which lists are consulted, at every call.
class TOSRuneAnalysis : public RuneAnalysis {
public:
    explicit TOSRuneAnalysis(GameType game);
    ~TOSRuneAnalysis() override;

    // The rune templates it took from the archive, every one that decodes.
    std::size_t templates() const;
    // Why the archive could not be read; empty when it was, or was missing.
    const std::string& archive_problem() const { return archive.problem(); }
    // The lines that refused keys past the template caps, each reported.
    const std::vector<std::string>& template_refusals() const { return template_count_.refusals(); }

protected:
    void handle_analysis(const BlockTrait& trait, Rune& rune) const override;
    void process_image_analysis(const BlockTrait& trait, Rune& rune) const;

    opencv::ImageBinaryDeserializer archive;
    std::vector<RuneFilter> normal_runes;
    std::vector<RuneFilter> mono_runes;
    std::vector<RuneFilter> freeze_runes;
    std::vector<RuneFilter> sp_runes;
    std::vector<RuneFilter> burn_runes;
    std::vector<RuneFilter> lightning_runes;

private:
    void setup_base();
    // Every template that decodes of each key, in archive order, within
    // the caps of template-count.h.
    void setup_templates();

    opencv::TemplateCount template_count_;
};

std::shared_ptr<RuneAnalysis> factory_tos_rune_analysis();

} // namespace qn
