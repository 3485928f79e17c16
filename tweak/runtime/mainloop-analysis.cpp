#include "tweak/runtime/mainloop.h"

#include "qn/fundamental/time-sayer.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/runtime/mainloop-private.h"

#include <optional>

namespace qn {

namespace {

// At most one new screenshot per this many seconds; recognitions within
// it share the cached image.
constexpr double kScreenshotReuse = 0.1;
constexpr double kRetryDelay = 0.2;
constexpr std::uint32_t kMaxRetries = 5;
constexpr std::uint8_t kRetryTolerance = 12;

} // namespace

void Mainloop::analysis() {
    fundamental::TimeSayer timer("analysis");
    d->board = GameBoard();
    d->board_pid = analysis_board(d->board, 0);
    if (g_game_settings.game_type != GameType::TOS || g_game_settings.is_add_3_rows()) return;

    // The same screen as an 8-row board: three rows above the normal one.
    const ScopedGameSettings scope;
    g_game_settings.layout.rows = 8;
    d->board_extended = GameBoard();
    d->board_extended.overlay.copy_from_normal(d->board.overlay);
    // Either board may be planned on: both must show one app.
    if (analysis_board(d->board_extended, 0) != d->board_pid) d->board_pid = 0;
}

int Mainloop::analysis_board(GameBoard& board, std::uint32_t attempt) {
    std::optional<int> pid;
    for (;;) {
        int shown = 0;
        {
            std::lock_guard lock(d->analysis_mutex);
            const double now = fundamental::time::absolute_time();
            if (now > d->last_screenshot_time + kScreenshotReuse) {
                d->last_screenshot_time = now;
                // Asked first: a screen of another app than this one is never played on.
                d->screenshot_pid = front_pid();
                d->screenshot = jailbreak::System::instance().screenshot();
            }
            shown = d->screenshot_pid;
            GameBoardAnalysis(board, d->screenshot);
        }
        pid = !pid || *pid == shown ? shown : 0;
        if (!should_next_analysis_board(board, attempt)) return *pid;
        fundamental::system::sleep(kRetryDelay);
        ++attempt;
    }
}

bool Mainloop::should_next_analysis_board(const GameBoard& board, std::uint32_t attempt) const {
    if (board.overlay.valid(0)) return false;
    return g_game_settings.dynamic_analysis && board.overlay.valid(kRetryTolerance) && attempt < kMaxRetries;
}

} // namespace qn
