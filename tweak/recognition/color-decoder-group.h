#pragma once

#include "tweak/recognition/rune-analysis.h"

#include <array>
#include <memory>

namespace qn {

// One classifier per game type, indexed by its byte; slot 0 stays empty.
// RuneAnalysis::instance builds the process-wide group on first use.
struct ColorDecoderGroup {
    ColorDecoderGroup();
    // Builds every classifier through its factory.
    void reset();

    std::array<std::shared_ptr<RuneAnalysis>, 10> analyses;
};

} // namespace qn
