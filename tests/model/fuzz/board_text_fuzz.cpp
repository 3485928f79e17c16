// libFuzzer target: the board text parser, both forms.
#include "tweak/model/board-text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace board_text = qn::board_text;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qn::Overlay overlay;
    std::string error;
    if (!board_text::parse(text, overlay, error)) return 0;
    // A board read prints as a line that reads back as the same board.
    qn::Overlay again;
    if (!board_text::parse(board_text::to_line(overlay), again, error, overlay.cols)) std::abort();
    if (board_text::to_line(again) != board_text::to_line(overlay)) std::abort();
    board_text::to_text(overlay);
    return 0;
}
