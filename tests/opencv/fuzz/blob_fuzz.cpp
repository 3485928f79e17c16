// libFuzzer target: the blob decoder, on raw blobs and on Base64 text.
#include "qn/opencv/blob.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A matrix that decodes must encode back to a blob that decodes equal.
void check_round_trip(const cv::Mat& matrix) {
    if (matrix.empty()) return;
    const cv::Mat again = qn::opencv::str2cv(qn::opencv::cv2str(matrix));
    if (again.size() != matrix.size() || again.type() != matrix.type() ||
        !std::equal(matrix.datastart, matrix.dataend, again.datastart, again.dataend))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check_round_trip(qn::opencv::str2cv(qn::opencv::base64_encode(bytes)));
    check_round_trip(qn::opencv::str2cv(bytes));
    return 0;
}
