/*
 * Tests the text form of a matrix, made by cv2str and read by str2cv. After Base64 decoding, a
 * blob is a ten-byte header followed by the pixel bytes. The header holds columns, rows and the
 * type code in two little-endian bytes each, then the pixel byte count in four. The helpers le and
 * header build such headers by hand so that malformed blobs can be crafted. same compares size,
 * type and every byte.
 */
#include "qn/opencv/blob.h"

#include "qn/fundamental/utility.h"
#include "tests/opencv/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using qn::opencv::base64_encode;
using qn::opencv::cv2str;
using qn::opencv::str2cv;
using qn::test::picture;

bool same(const cv::Mat& a, const cv::Mat& b) {
    // The four-iterator std::equal also requires equal lengths. Because datastart..dataend spans
    // the whole buffer, both matrices must be continuous, so a view is compared through its clone.
    return a.size() == b.size() && a.type() == b.type() &&
           std::equal(a.datastart, a.dataend, b.datastart, b.dataend);
}

std::string le(std::uint32_t value, int bytes) {
    std::string out;
    // Writes the lowest byte first, so le(256, 4) gives 00 01 00 00.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string header(int cols, int rows, int code, std::int64_t n) {
    // A negative argument is cast to uint32 and only its low bytes are kept, so rows of -1 become
    // FFFF in two bytes.
    return le(static_cast<std::uint32_t>(cols), 2) + le(static_cast<std::uint32_t>(rows), 2) +
           le(static_cast<std::uint32_t>(code), 2) + le(static_cast<std::uint32_t>(n), 4);
}

TEST(Blob, WorkedExampleByteForByte) {
    cv::Mat cell(8, 8, CV_8UC4);
    // 8 x 8 pixels x 4 channels is 256 bytes, so each byte holds its own index from 0 to 255.
    for (int i = 0; i < 256; ++i) cell.data[i] = static_cast<std::uint8_t>(i);

    const std::string text = cv2str(cell);
    const std::string blob = qn::fundamental::string::base64_decode(text);
    ASSERT_EQ(blob.size(), 10u + 256u);
    // These ten bytes are what header(8, 8, 24, 256) builds: 8 columns, 8 rows, the CV_8UC4 type
    // code 24 and a count of 256.
    EXPECT_EQ(blob.substr(0, 10), std::string("\x08\x00\x08\x00\x18\x00\x00\x01\x00\x00", 10));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<std::uint8_t>(blob[10 + i]), i);
    // The encoded text holds no line break or blank, which matters because the decoder stops at a
    // line break.
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    EXPECT_TRUE(same(str2cv(text), cell));
}

TEST(Blob, RoundTripsSizesAndTypes) {
    const std::pair<cv::Size, int> cases[] = {
        {{1, 1}, CV_8UC1},  {{8, 8}, CV_8UC4},  {{5, 3}, CV_16SC3}, {{2, 7}, CV_32FC1},
        {{3, 2}, CV_64FC2}, {{1, 4}, CV_8SC4},  {{2, 2}, CV_16UC1}, {{3, 3}, CV_32SC2},
        {{33, 17}, CV_8UC3},
    };
    for (const auto& [size, type] : cases) {
        const cv::Mat matrix = picture(size.height, size.width, type);
        const cv::Mat back = str2cv(cv2str(matrix));
        EXPECT_TRUE(same(back, matrix)) << size << " type " << type;
        // A decoded matrix owns one unbroken buffer, even when the source was a view.
        EXPECT_TRUE(back.isContinuous());
    }
}

TEST(Blob, ViewIntoALargerMatrixWritesOnlyItsOwnPixels) {
    const cv::Mat whole = picture(6, 6, CV_8UC4);
    const cv::Mat view = whole(cv::Rect(1, 2, 3, 2));
    // The 3x2 view skips pixels at the end of each row of the 6x6 parent, which is the gap the
    // encoder must leave out.
    ASSERT_FALSE(view.isContinuous());
    EXPECT_TRUE(same(str2cv(cv2str(view)), view.clone()));
}

TEST(Blob, EmptyMatrixHasZeroByteCount) {
    const std::string blob = qn::fundamental::string::base64_decode(cv2str(cv::Mat()));
    // An empty matrix writes a header whose fields are all zero and no pixel bytes.
    EXPECT_EQ(blob, header(0, 0, 0, 0));
    EXPECT_TRUE(str2cv(cv2str(cv::Mat())).empty());
}

TEST(Blob, TextAfterALineBreakIsIgnored) {
    const cv::Mat cell = picture(2, 2, CV_8UC1); // 14 bytes: the last group is padded
    const std::string text = cv2str(cell);
    // The 14 bytes encode to 20 characters ending in padding, and the group after the line break
    // is not read.
    EXPECT_TRUE(same(str2cv(text + "\nAAAA"), cell));
    const std::string whole = cv2str(picture(4, 4, CV_8UC4)); // 74 bytes
    // Cut at 40 characters, only 30 of the 74 bytes are decoded, which is fewer than the header
    // promises, so the result is empty.
    EXPECT_TRUE(str2cv(whole.substr(0, 40) + "\n" + whole.substr(40)).empty());
}

TEST(Blob, MalformedBlobsGiveEmptyMatrices) {
    const std::string pixels(256, '\x7f');
    const struct {
        const char* name;
        std::string blob;
    } cases[] = {
        {"nothing", ""},
        {"short header", header(8, 8, 24, 256).substr(0, 9)},
        {"no columns", header(0, 8, 24, 0) + pixels},
        {"negative rows", header(8, -1, 24, -256) + pixels},
        {"count not rows x columns x size", header(8, 8, 24, 255) + pixels},
        {"truncated pixels", header(8, 8, 24, 256) + pixels.substr(0, 255)},
        {"unknown depth", header(8, 8, 7, 64) + pixels},
        {"negative type", header(8, 8, 0x8000, 256) + pixels},
        {"type above twelve bits", header(8, 8, 0x1000 + 24, 256) + pixels},
        {"negative count", header(8, 8, 24, -1) + pixels},
        {"count beyond 32 bits", header(32767, 32767, 0xFFF, 0) + pixels},
        // 32767 x 32185 x 505 bytes is 32271 modulo 2^32.
        {"count that only 32-bit arithmetic accepts", header(32767, 32185, 4032, 32271) + std::string(32271, 'x')},
    };
    // Each blob is valid Base64, so only the checks on the blob itself can refuse it.
    for (const auto& c : cases) EXPECT_TRUE(str2cv(base64_encode(c.blob)).empty()) << c.name;
    // Text that is not Base64 at all also yields an empty matrix.
    EXPECT_TRUE(str2cv("!!!!").empty());
}

TEST(Blob, TrailingBytesAfterThePixelsAreIgnored) {
    const cv::Mat cell = picture(2, 3, CV_8UC4);
    std::string blob = qn::fundamental::string::base64_decode(cv2str(cell));
    // Bytes after the counted pixels are skipped without changing the result.
    EXPECT_TRUE(same(str2cv(base64_encode(blob + "extra")), cell));
}

TEST(Base64, EncodesRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    // One leftover byte is padded with two '=' and two leftover bytes with one.
    for (const auto& [plain, encoded] : vectors) EXPECT_EQ(base64_encode(plain), encoded);
}

} // namespace
