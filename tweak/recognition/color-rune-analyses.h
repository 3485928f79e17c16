#pragma once

#include "tweak/recognition/rune-analysis.h"

#include <memory>

namespace qn {

// The classifiers of the games recognised by colour alone: each constructor
// appends its game's colour table in match order.

class KMARuneAnalysis final : public RuneAnalysis {
public:
    explicit KMARuneAnalysis(GameType game);
};

class MASMRuneAnalysis final : public RuneAnalysis {
public:
    explicit MASMRuneAnalysis(GameType game);
};

// One more poison row on screen classes 7 and 8, read while constructing.
class PADRuneAnalysis final : public RuneAnalysis {
public:
    explicit PADRuneAnalysis(GameType game);
};

// Serves PAD7x6 and PAD5x4.
class PAD7x6RuneAnalysis final : public RuneAnalysis {
public:
    explicit PAD7x6RuneAnalysis(GameType game);
};

class PADWRuneAnalysis final : public RuneAnalysis {
public:
    explicit PADWRuneAnalysis(GameType game);
};

// Boxes by the screen class read while constructing.
class SANGORuneAnalysis final : public RuneAnalysis {
public:
    explicit SANGORuneAnalysis(GameType game);
};

class SANGOPUZZLERuneAnalysis final : public RuneAnalysis {
public:
    explicit SANGOPUZZLERuneAnalysis(GameType game);
};

std::shared_ptr<RuneAnalysis> factory_kma_rune_analysis();
std::shared_ptr<RuneAnalysis> factory_masm_rune_analysis();
std::shared_ptr<RuneAnalysis> factory_pad_rune_analysis();
std::shared_ptr<RuneAnalysis> factory_pad7x6_rune_analysis();
std::shared_ptr<RuneAnalysis> factory_pad5x4_rune_analysis();
std::shared_ptr<RuneAnalysis> factory_padw_rune_analysis();
std::shared_ptr<RuneAnalysis> factory_sango_rune_analysis();
std::shared_ptr<RuneAnalysis> factory_sangopuzzle_rune_analysis();

} // namespace qn
