/*
 * Loads the frame-edge templates once into a function-local static. It then tests a trait against
 * each template in turn, stopping at the first match.
 */
#include "tweak/recognition/puzzle-shield.h"

#include "tweak/model/block-trait.h"
#include "tweak/recognition/templates.h"

namespace qn {

namespace {

struct PuzzleShield {
    PuzzleShield() {
        archive.set_json_file("tos.json");
        opencv::TemplateCount count;
        templates = load_templates(archive, "tos.pf", count);
    }

    std::vector<std::shared_ptr<const ImageCompare>> templates;
    opencv::ImageBinaryDeserializer archive;
};

} // namespace

bool ValidPuzzleShield(const BlockTrait& trait) {
    // Built on the first call, with thread-safe static initialisation; later calls reuse the
    // loaded templates.
    static const PuzzleShield shield;
    for (const auto& edge : shield.templates)
        if (*edge == trait) return true;
    return false;
}

} // namespace qn
