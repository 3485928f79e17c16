#include "qn/opencv/template-count.h"

#include "qn/fundamental/utility.h"

namespace qn::opencv {

std::string TemplateCount::take(std::string_view key, std::size_t count) {
    const std::string named = "image archive key " + fundamental::string::control_bytes_escaped(key) + " holds " +
                              std::to_string(count) + (count == 1 ? " template" : " templates");
    if (count > kMaxTemplatesPerKey) {
        refusals_.push_back(named + ", more than the " + std::to_string(kMaxTemplatesPerKey) + " a key may hold: refused");
    } else if (count > kMaxTemplates - total_) {
        refusals_.push_back(named + ", past the " + std::to_string(kMaxTemplates) +
                            " an archive may hold in all after the " + std::to_string(total_) + " before it: refused");
    } else {
        total_ += count;
        return {};
    }
    return refusals_.back();
}

} // namespace qn::opencv
