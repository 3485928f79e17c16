/*
 * Shows the fixed rights notice on its page as one multi-line label, as wide as the page and
 * shrunk to the height of its wrapped text.
 */
#include "tweak/interface/pages/about-setting-view.h"

#include "qn/platform/ui/font.h"
#include "qn/platform/ui/label.h"

#include <algorithm>
#include <memory>

namespace ui = qn::platform::ui;

const char* const AboutSettingView::kNotice =
    "權利聲明：\n"
    "　　本程式為個人研究與學習而寫成，僅供交流技術之用，不得用於任何商業用途；未經作者書面同意，"
    "請勿重製、修改、散布或販售本程式及其任何部分，亦請勿將其包裝後另行發布。\n"
    "　　遊戲之名稱、圖像、角色、音樂與相關資料，其著作權與商標權皆屬各遊戲公司所有；"
    "本程式與各遊戲公司並無任何關係，亦未獲其授權、贊助或認可。\n"
    "　　使用本程式可能違反遊戲之服務條款，並可能導致帳號遭停權、遊戲紀錄或資料遺失；"
    "一切風險與後果由使用者自行承擔，作者不負任何法律責任。"
    "安裝或使用本程式，即表示您已詳細閱讀、理解並同意以上全部聲明。";

AboutSettingView::AboutSettingView() {
    setName("AboutSettingView");
}

void AboutSettingView::layout() {
    const ui::Rect page = view()->bounds();
    // The max with 1 keeps the label at least one point each way, even when the page has no size
    // yet.
    auto notice = std::make_shared<ui::Label>(ui::Rect{0, 0, std::max(page.width, 1.0), std::max(page.height, 1.0)});
    notice->set_text_colour({0.3, 0.3, 0.3, 1});
    notice->set_lines(0);
    notice->set_alignment(qn::platform::graphics::TextAlignment::left);
    notice->set_font(ui::bold_system_font(11));
    notice->set_background_colour(std::nullopt);
    notice->set_text(kNotice);
    // Shrunk to the height of its text wrapped at the page's width; a
    // narrower label would wrap it into more lines than it measured.
    const ui::Size fits = notice->size_that_fits({notice->bounds().width, 0});
    // The width is kept as it was measured; only the height changes, to the measured height of the
    // text.
    notice->set_frame({0, 0, notice->bounds().width, fits.height});
    view()->add_subview(notice);
}
