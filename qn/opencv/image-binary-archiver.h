#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qn::opencv {

// Reader of an image archive: a JSON document of nested objects addressed
// by dotted keys ("tos.runes.freeze.0.dark": every component a member name),
// the object at a key holding "array", a list of Base64 blobs (see blob.h).
class ImageBinaryDeserializer {
public:
    // Larger files are not read.
    static constexpr std::size_t kMaxArchiveBytes = std::size_t{64} << 20;

    ImageBinaryDeserializer();
    virtual ~ImageBinaryDeserializer();
    ImageBinaryDeserializer(const ImageBinaryDeserializer&) = delete;
    ImageBinaryDeserializer& operator=(const ImageBinaryDeserializer&) = delete;

    // Reads a file of the resource bundle's resource folder. A file that
    // cannot be read or parsed (no regular file, too large, no JSON, past a
    // limit of json-document.h) keeps the document read before (none at
    // first); the reason, for JSON the parser's description, is reported
    // once per file and process. A missing file is no fault.
    void set_json_file(const std::string& file_name);
    // The same without the two lines that name the file and its path.
    void set_json_decompress_file(const std::string& file_name);
    void set_json(const std::string& text);

    // The strings under the key's "array", in archive order. Empty when no
    // document was read or the key leads nowhere; elements that are not
    // strings are skipped. Never changes the document.
    std::vector<std::string> get(const std::string& key) const;

    // Why the last file could not be read; empty when it was, or was missing.
    const std::string& problem() const;

private:
    void read_file(const std::string& device_path);

    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn::opencv
