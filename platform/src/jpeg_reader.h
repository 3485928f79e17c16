#pragma once

#include "picture_reader.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace qn::platform::image {

// JPEG through libjpeg. Its errors jump back to the call that made them,
// so that no C++ object lives across a libjpeg call. A warning that data is
// missing or corrupt (a torn end, a damaged scan) is an error too: such a
// picture does not decode whole. Other warnings are kept quiet.
class JpegReader final : public PictureReader {
public:
    // Encoders write about ten scans; each costs the decoder a pass over
    // the picture, so a file of one empty scan repeated would cost time
    // without end.
    static constexpr int kMaxScans = 100;

    explicit JpegReader(std::string_view bytes);
    ~JpegReader() override;
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // libjpeg's jpeg_read_header, up to the first scan.
    bool read_header(std::string& error);

private:
    bool decode_into(cv::Mat& picture, std::string& error) override;

    struct Errors : jpeg_error_mgr {
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };

    [[noreturn]] static void jump_back(j_common_ptr info);
    static void on_message(j_common_ptr info, int level);
    static void count_scans(j_common_ptr info);
    bool read_header();
    bool read_pixels(unsigned char* data, std::size_t step);

    std::string_view bytes_;
    Errors errors_{};
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct info_{};
};

} // namespace qn::platform::image
