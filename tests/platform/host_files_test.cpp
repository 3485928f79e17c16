/*
 * Tests the host file layer: capped reads of regular files, a line reader, staged and atomic
 * writes, putting corrupt files aside, and PNG and JPEG reading and writing. Each test gets a
 * fresh TemporaryDeviceRoot through HostFilesTest, and most cases build what sits at a path with a
 * small lambda before calling the code under test. The image tests check sizes from headers before
 * decoding, scan limits, and the number of chunk bytes the PNG reader hands to libpng.
 */
#include "qn/platform/host_files.h"
#include "qn/platform/image.h"
#include "qn/platform/line_reader.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "platform/src/png_reader.h"
#include "tests/support/compressed_text_png.h"
#include "tests/support/full_disk.h"
#include "tests/support/picture_headers.h"
#include "tests/support/progressive_jpeg.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <unistd.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace files = qn::platform::files;
using qn::platform::simulated::TemporaryDeviceRoot;

std::string content_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// make truncates and rewrites a file of the same name, so cases that reuse "picture" or "lines"
// never see an earlier case's content.
class HostFilesTest : public ::testing::Test {
protected:
    fs::path path(const std::string& name) const { return root.folder() / name; }
    fs::path make(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

    TemporaryDeviceRoot root;
};

// With a cap of 16 bytes, a 1 TiB sparse file is refused by its size, while a link is followed or
// refused as the case's Links asks. The fifo has no writer, so that case can only return if
// read_regular does not block opening it.
TEST_F(HostFilesTest, ReadsRegularFilesOnly) {
    struct Case {
        const char* name;
        std::function<fs::path()> make;
        files::Links links;
        const char* error; // empty: read
    };
    const std::vector<Case> cases = {
        {"a file", [&] { return make("plain", "bytes"); }, files::Links::Refuse, ""},
        {"a link, followed", [&] {
             fs::create_symlink(make("target", "bytes"), path("link"));
             return path("link");
         }, files::Links::Follow, ""},
        {"a link, refused", [&] {
             fs::create_symlink(make("target2", "bytes"), path("link2"));
             return path("link2");
         }, files::Links::Refuse, "is a symbolic link"},
        {"a folder", [&] {
             fs::create_directory(path("folder"));
             return path("folder");
         }, files::Links::Follow, "is no regular file"},
        {"a device", [] { return fs::path("/dev/zero"); }, files::Links::Follow, "is no regular file"},
        {"a pipe", [&] {
             ::mkfifo(path("pipe").c_str(), 0600);
             return path("pipe");
         }, files::Links::Follow, "is no regular file"},
        {"a sparse file past the cap", [&] {
             const fs::path sparse = make("sparse", "");
             fs::resize_file(sparse, std::uintmax_t{1} << 40);
             return sparse;
         }, files::Links::Follow, "is larger than 16 bytes"},
        {"a missing file", [&] { return path("missing"); }, files::Links::Follow, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto bytes = files::read_regular(c.make(), 16, c.links, error);
        // An empty expected error means the case is expected to read "bytes".
        if (*c.error == '\0') {
            EXPECT_EQ(bytes, "bytes");
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The lines a reader hands out, a cut one marked " (cut)".
std::vector<std::string> lines_of(files::LineReader& reader) {
    // Each call to next hands out one line until the reader is done, whether it ran to the end of
    // the input or stopped on an error.
    std::vector<std::string> lines;
    while (const auto line = reader.next()) lines.push_back(std::string(line->text) + (line->cut ? " (cut)" : ""));
    return lines;
}

// A line longer than kMaxLineBytes is cut to the cap and flagged. A file over the total cap is
// refused before any line, since its size is known up front. A pipe's size is not known, so its
// lines come out until the total is passed.
TEST_F(HostFilesTest, ALineReaderKeepsAtMostTheLineCapOfALineAndStopsPastItsTotal) {
    using files::LineReader;
    const std::string longest(LineReader::kMaxLineBytes, 'x');
    std::vector<int> descriptors;
    // The default total cap is 1 MiB. Every case writes to the same "lines" file, which is opened
    // only when the case runs.
    const auto file = [&](std::string bytes, std::size_t max_bytes = std::size_t{1} << 20) {
        return [&, bytes = std::move(bytes), max_bytes](std::string& error) {
            return LineReader::open(make("lines", bytes), max_bytes, files::Links::Follow, error);
        };
    };
    // Standard input as a pipe that holds `bytes`.
    const auto piped = [&](std::string bytes, std::size_t max_bytes) {
        // All bytes are written before the write end is closed, so the reader sees end of input.
        // The read ends are closed only after every case is done.
        return [&, bytes = std::move(bytes), max_bytes](std::string&) {
            int ends[2];
            EXPECT_EQ(::pipe(ends), 0);
            EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            ::close(ends[1]);
            descriptors.push_back(ends[0]);
            return std::optional<LineReader>(LineReader(ends[0], "pipe", max_bytes));
        };
    };
    struct Case {
        const char* name;
        std::function<std::optional<LineReader>(std::string& error)> open;
        std::vector<std::string> lines;
        const char* error; // empty: read to the end
        bool refused = false; // before any line
    };
    // Worked cut: longest + "\r\r\n" loses only its final "\r\n", which leaves cap + 1 bytes, so
    // it is cut. longest + "\r\n" is exactly the cap and stays whole. In the piped case the cap of
    // 5 is passed inside "cd\n", so only "a" and "b" come out.
    const std::vector<Case> cases = {
        {"no final newline", file("a\nb"), {"a", "b"}, ""},
        {"an empty file", file(""), {}, ""},
        {"empty lines", file("\n\na\n\n"), {"", "", "a", ""}, ""},
        {"\\r\\n ends, a lone \\r kept", file("a\r\nb\rc\r\n\r\n"), {"a", "b\rc", ""}, ""},
        {"lines at and past the line cap", file(longest + "\r\n" + longest + "y\n" + longest + "\r\r\nz"),
         {longest, longest + " (cut)", longest + " (cut)", "z"}, ""},
        {"a line longer than a chunk", file(std::string(200'000, 'y') + "\nz"),
         {std::string(LineReader::kMaxLineBytes, 'y') + " (cut)", "z"}, ""},
        {"a file of the total cap", file("a\nb\n", 4), {"a", "b"}, ""},
        {"a file past the total cap", file("a\nb\nc\n", 5), {}, "lines: is larger than 5 bytes", true},
        {"a stream past the total cap, in a line", piped("a\nb\ncd\n", 5), {"a", "b"},
         "pipe: is larger than 5 bytes"},
        {"a folder", [&](std::string& error) {
             fs::create_directory(path("folder"));
             return LineReader::open(path("folder"), 16, files::Links::Follow, error);
         }, {}, "folder: is no regular file", true},
        {"a pipe", [&](std::string& error) {
             ::mkfifo(path("fifo").c_str(), 0600);
             return LineReader::open(path("fifo"), 16, files::Links::Follow, error);
         }, {}, "fifo: is no regular file", true},
        {"a folder as standard input", [&](std::string&) {
             // A descriptor gives the reader no chance to check the file first. The folder is
             // found only when it is read, as an error with refused left false.
             descriptors.push_back(::open(root.folder().c_str(), O_RDONLY | O_DIRECTORY));
             return std::optional<LineReader>(LineReader(descriptors.back(), "standard input", 16));
         }, {}, "standard input: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto reader = c.open(error);
        EXPECT_EQ(!reader, c.refused) << error;
        if (reader) {
            EXPECT_EQ(lines_of(*reader), c.lines);
            error = reader->error();
        }
        // Finding an empty string always succeeds, so the check below only matters when an error
        // is expected.
        EXPECT_EQ(error.empty(), *c.error == '\0') << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    for (const int descriptor : descriptors) ::close(descriptor);
}

// The target is a link to a file outside. A staged file dropped without a commit leaves nothing
// behind. The atomic write then replaces the link itself with a regular file, and the file the
// link pointed to keeps its content.
TEST_F(HostFilesTest, AStagedFileNeverFollowsALinkAndVanishesUncommitted) {
    const fs::path outside = make("outside", "outside");
    const fs::path target = path("save.bak");
    fs::create_symlink(outside, target);
    std::string error;
    {
        auto dropped = files::StagedFile::create(target, "dropped", error);
        ASSERT_TRUE(dropped);
    }
    ASSERT_TRUE(files::write_atomically(target, "new", error)) << error;

    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(content_of(target), "new");
    EXPECT_EQ(content_of(outside), "outside");
    // Only "outside" and save.bak remain, so neither write left a staged file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(root.folder()), fs::directory_iterator()), 2);
}

// Whatever is at the path before a picture is written: what it is after,
// and what the writer said. No hostile path is opened, followed or
// replaced; a write that fails part way leaves what was there.
TEST_F(HostFilesTest, APictureReplacesOnlyAFileOrALinkAndOnlyWhenWrittenWhole) {
    namespace image = qn::platform::image;
    // Noise does not compress: its file is larger than the limit below.
    cv::Mat noise(64, 64, CV_8UC4);
    // The upper bound is exclusive, so the samples cover 0 to 255.
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    const fs::path outside = make("outside", "outside");
    struct Case {
        const char* name;
        std::function<fs::path()> make;
        fs::file_type after;
        const char* error; // empty: written
        // A limit in bytes that FullDisk applies while the picture is written. RLIM_INFINITY means
        // no limit.
        rlim_t disk = RLIM_INFINITY;
    };
    // A pipe, a folder and a device are refused by their type and left as they were. A link is
    // replaced by a regular file holding the picture. With a 4096-byte limit the write fails part
    // way and the old file stays.
    const std::vector<Case> cases = {
        {"a pipe", [&] {
             ::mkfifo(path("pipe.png").c_str(), 0600);
             return path("pipe.png");
         }, fs::file_type::fifo, "pipe.png: is a pipe"},
        {"a folder", [&] {
             fs::create_directories(path("folder.png/inside"));
             return path("folder.png");
         }, fs::file_type::directory, "folder.png: is a folder"},
        {"a device", [] { return fs::path("/dev/null"); }, fs::file_type::character, "/dev/null: is a device"},
        {"a link", [&] {
             fs::create_symlink(outside, path("link.png"));
             return path("link.png");
         }, fs::file_type::regular, ""},
        {"a file, the disk full half-way", [&] { return make("full.png", "old"); }, fs::file_type::regular,
         "full.png: File too large", 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = c.make();
        std::string error;
        bool written = false;
        {
            // The limit holds only while writing, so the checks below can read files freely.
            const qn::test::FullDisk disk(c.disk);
            written = image::write_png(target, noise, image::Alpha::kept, error);
        }
        // A regression must not cost the host its /dev/null.
        if (target == "/dev/null" && !fs::is_character_file(target)) {
            // Rebuilt as character device 1,3, which is the standard /dev/null on Linux.
            fs::remove(target);
            ::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3));
        }
        // symlink_status does not follow links, so it tells a replaced link, now regular, apart
        // from a link still in place.
        EXPECT_EQ(fs::symlink_status(target).type(), c.after);
        if (*c.error == '\0') {
            EXPECT_TRUE(written) << error;
            EXPECT_EQ(image::decode_file(target, error).size(), noise.size()) << error;
        } else {
            EXPECT_FALSE(written);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    EXPECT_EQ(content_of(outside), "outside");
    // The failed write left the old content of full.png in place, which shows the partial picture
    // went somewhere else first.
    EXPECT_EQ(content_of(path("full.png")), "old");
    EXPECT_TRUE(fs::exists(path("folder.png/inside")));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root.folder())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder.png", "full.png", "link.png", "outside", "pipe.png"}))
        << "no temporary left behind";
}

// prefs.corrupt is taken, so the second copy goes to prefs.corrupt-2 and the first copy is left
// untouched.
TEST_F(HostFilesTest, PutAsideNeverReplacesAKeptCopy) {
    make("prefs.corrupt", "first");
    const fs::path second = make("prefs", "second");
    std::string error;
    const auto aside = files::put_aside(second, error);
    ASSERT_TRUE(aside) << error;
    EXPECT_EQ(aside->filename(), "prefs.corrupt-2");
    EXPECT_EQ(content_of(path("prefs.corrupt")), "first");
    EXPECT_EQ(content_of(*aside), "second");
}

TEST_F(HostFilesTest, PicturesLargerThanAnyScreenAreRefusedFromTheirHeader) {
    // Headers only: decoding would fail on them, the size check must come first.
    using qn::test::jpeg_header;
    using qn::test::png_header;
    struct Case {
        std::string bytes;
        const char* error;
    };
    // Worked bounds: 1536x2209 and 1537x2048 are refused, while 1242x2208 passes either way round
    // and then fails to decode because only a header is there. Truncated headers give no size and
    // fail as "does not decode", and GIF is not recognised as a picture.
    const std::vector<Case> cases = {
        {png_header(20000, 20000), "20000x20000 is larger than any screen"},
        {png_header(1536, 2209), "1536x2209 is larger than any screen"},
        {png_header(1537, 2048), "1537x2048 is larger than any screen"},
        {png_header(1242, 2208), "does not decode"},
        {png_header(2208, 1242), "does not decode"},
        {png_header(20000, 20000).substr(0, 24), "does not decode"},
        {jpeg_header(20000, 20000), "20000x20000 is larger than any screen"},
        {jpeg_header(1536, 2209), "1536x2209 is larger than any screen"},
        {jpeg_header(1242, 2208), "does not decode"},
        {qn::test::lying_jpeg(), "20000x20000 is larger than any screen"},
        {jpeg_header(20000, 20000).substr(0, 12), "does not decode"},
        {"GIF89a", "no PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_TRUE(qn::platform::image::decode_file(make("picture", c.bytes), error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(HostFilesTest, PicturesThatDoNotDecodeWholeAreRefused) {
    using qn::test::progressive_jpeg;
    std::string error;
    // 100 scans is still within the limit and decodes to the picture's 8x8.
    const cv::Mat most_scans = qn::platform::image::decode_file(make("picture", progressive_jpeg(100)), error);
    EXPECT_EQ(most_scans.size(), cv::Size(8, 8)) << error;

    const std::string gray = content_of(fs::path(QN_PLATFORM_TEST_DATA) / "gray.jpg");
    // A picture the writer itself produced is torn by its last 20 bytes below, so the torn PNG
    // differs from a valid one only by that cut.
    ASSERT_TRUE(qn::platform::image::write_png(path("whole.png"), cv::Mat(8, 8, CV_8UC4, cv::Scalar::all(90)),
                                               qn::platform::image::Alpha::kept, error))
        << error;
    const std::string png = content_of(path("whole.png"));
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // Repeating one scan still counts toward the 100-scan limit. Scans with no data fail with
    // libjpeg's own message.
    const std::vector<Case> cases = {
        {"one scan more than the limit", progressive_jpeg(101), "more than 100 scans"},
        {"one scan repeated 100,000 times", progressive_jpeg(100000, true), "more than 100 scans"},
        {"scans without their data", progressive_jpeg(3, false, false), "premature end of data segment"},
        {"a torn JPEG", gray.substr(0, gray.size() - 20), "Premature end of JPEG file"},
        {"a torn PNG", png.substr(0, png.size() - 20), "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(qn::platform::image::decode_file(make("picture", c.bytes), error).empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The pixels of PNG bytes as the reader decodes them, and the chunk data
// it handed libpng on the way: all that libpng may have inflated.
struct PngRead {
    cv::Mat picture;
    // The chunk bytes the reader passed to libpng, counted whether or not decoding succeeded.
    std::uint64_t handed = 0;
    std::string error;
};

PngRead read_png(const std::string& bytes) {
    PngRead read;
    qn::platform::image::PngReader reader(bytes);
    // Decoding runs only when the header reads. handed is recorded either way, so a failed read
    // still reports what it cost.
    if (reader.read_header(read.error)) read.picture = reader.decode(read.error);
    read.handed = reader.chunk_bytes_handed();
    return read;
}

// Only the chunks that make the pixels reach libpng: ancillary chunks,
// however much they would inflate to, are passed over (bench_picture
// measures the memory a file of 100 MB of compressed text costs).
TEST_F(HostFilesTest, PngAncillaryChunksArePassedOver) {
    using qn::test::png_chunk;
    std::string error;
    const cv::Mat noise = [] {
        cv::Mat picture(6, 5, CV_8UC4);
        cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
        return picture;
    }();
    ASSERT_TRUE(qn::platform::image::write_png(path("plain.png"), noise, qn::platform::image::Alpha::kept, error));
    const std::string plain = content_of(path("plain.png"));
    // plain_read.handed is the baseline: the image data of a picture with no extra chunks.
    const PngRead plain_read = read_png(plain);
    ASSERT_GT(plain_read.handed, 0u);
    struct Case {
        const char* name;
        std::string chunks;
        const char* error; // empty when it decodes as the plain picture
    };
    // An unknown chunk whose type starts with an uppercase letter is critical and refuses the
    // picture. The lowercase ones, even 100,000 bytes of them or 14 MB of compressed text, are
    // skipped.
    const std::vector<Case> cases = {
        {"text", png_chunk("tEXt", std::string("Comment\0hello", 13)), ""},
        {"compressed text of 14 MB", qn::test::compressed_text_chunks(14), ""},
        {"international text, compressed", png_chunk("iTXt", std::string("Title\0\1\0en\0\0junk", 17)), ""},
        {"a colour profile that does not inflate", png_chunk("iCCP", std::string("p\0\0junk", 7)), ""},
        {"an unknown ancillary chunk", png_chunk("quTx", std::string(100'000, 'x')), ""},
        {"an unknown critical chunk", png_chunk("QUTX", "x"), "QUTX: unhandled critical chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = qn::test::with_chunks_after_header(plain, c.chunks);
        const PngRead read = read_png(bytes);
        if (*c.error == '\0') {
            ASSERT_EQ(read.picture.size(), noise.size()) << read.error;
            // A NORM_INF of zero means every sample matches the noise exactly.
            EXPECT_EQ(cv::norm(read.picture, noise, cv::NORM_INF), 0);
            // Nothing but the picture's own image data reached the inflater.
            EXPECT_EQ(read.handed, plain_read.handed);
        } else {
            EXPECT_TRUE(read.picture.empty());
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
        }
        // The public reader decodes the file alike.
        EXPECT_EQ(qn::platform::image::decode_file(make("picture", bytes), error).empty(), *c.error != '\0');
    }
    // Only 10 of the chunk's 13 bytes remain, which is less than its length, type and CRC fields,
    // so the picture is refused.
    const PngRead chunk_cut_short = read_png(qn::test::with_chunks_after_header(plain, png_chunk("tEXt", "x").substr(0, 10)));
    EXPECT_TRUE(chunk_cut_short.picture.empty());
}

// Image data that runs on past the last row is never inflated: the reader
// stops once libpng has every row, so a file of zeros that would inflate
// to gigabytes costs what its picture costs.
TEST_F(HostFilesTest, PngImageDataPastTheLastRowIsNotInflated) {
    // The same 5x6 picture with no zeros after its rows gives the baseline handed count.
    const PngRead whole = read_png(qn::test::png_with_zeros_past_rows(5, 6, 0));
    ASSERT_EQ(whole.picture.size(), cv::Size(5, 6)) << whole.error;
    const struct {
        const char* name;
        std::size_t zeros;
    } cases[] = {{"data that ends at the last row", 0}, {"a row's worth past it", 21}, {"64 MB of zeros past it", 64u << 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = qn::test::png_with_zeros_past_rows(5, 6, c.zeros);
        // The zeros take 64 KB compressed.
        EXPECT_GE(bytes.size(), c.zeros / 1100);
        const PngRead read = read_png(bytes);
        ASSERT_EQ(read.picture.size(), cv::Size(5, 6)) << read.error;
        // reshape(1) views every channel as its own sample, so this counts the samples that are
        // not 255.
        EXPECT_EQ(cv::countNonZero(read.picture.reshape(1) != 0xFF), 0);
        // At most one read of libpng's (8 KiB) past the rows' own data.
        EXPECT_LE(read.handed, whole.handed + 8192);
    }
}

// Pixels are compared in R, G, B, A order: red-blue.jpg's left half expects 255 in the first
// channel. The tolerance of 3 allows for JPEG loss near the sampled pixels at columns 3 and 12 of
// row 4.
TEST_F(HostFilesTest, JpegPicturesDecodeAsRgba) {
    struct Case {
        const char* file;
        cv::Vec4b left, right;
    };
    // 16x8 pictures, each half one colour.
    for (const Case& c : {Case{"red-blue.jpg", {255, 0, 0, 255}, {0, 0, 255, 255}},
                          Case{"gray.jpg", {32, 32, 32, 255}, {224, 224, 224, 255}}}) {
        SCOPED_TRACE(c.file);
        std::string error;
        const cv::Mat picture = qn::platform::image::decode_file(fs::path(QN_PLATFORM_TEST_DATA) / c.file, error);
        ASSERT_EQ(picture.type(), CV_8UC4) << error;
        ASSERT_EQ(picture.size(), cv::Size(16, 8));
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(picture.at<cv::Vec4b>(4, 3)[channel], c.left[channel], 3) << channel;
            EXPECT_NEAR(picture.at<cv::Vec4b>(4, 12)[channel], c.right[channel], 3) << channel;
        }
    }
}

} // namespace
