// qn-archive: builds, lists and checks image archives in the format the
// recognition reads ("tos.json").
#include "qn/opencv/blob.h"
#include "qn/opencv/image-binary-archiver.h"
#include "tools/qn-archive/archive.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qn;

constexpr const char* kUsage =
    "usage: qn-archive build ARCHIVE PICTURE_OR_FOLDER...\n"
    "       qn-archive list ARCHIVE\n"
    "       qn-archive verify ARCHIVE\n"
    "\n"
    "build   writes ARCHIVE from PNG pictures named by archive key, \"<key>.png\" or\n"
    "        \"<key>@<n>.png\" (several templates of one key, in the order of n);\n"
    "        a folder stands for the PNG files in it\n"
    "list    prints every key with the number of its templates\n"
    "verify  checks that every template decodes; exit status 1 if one does not\n";

int fail(const std::string& message) {
    std::cerr << "qn-archive: " << message << "\n";
    return 1;
}

bool collect(const fs::path& argument, std::vector<archive::Picture>& pictures, std::string& error) {
    std::vector<fs::path> files;
    std::error_code code;
    if (fs::is_directory(argument, code)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(argument, code))
            if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
        if (code) {
            error = argument.string() + ": " + code.message();
            return false;
        }
    } else {
        files.push_back(argument);
    }
    for (const fs::path& file : files) {
        archive::Picture picture;
        if (!archive::parse_picture_name(file, picture, error)) return false;
        pictures.push_back(picture);
    }
    return true;
}

int build(const fs::path& output, const std::vector<fs::path>& inputs) {
    std::vector<archive::Picture> pictures;
    std::string error;
    for (const fs::path& input : inputs)
        if (!collect(input, pictures, error)) return fail(error);
    nlohmann::json document;
    if (!archive::build_document(pictures, document, error)) return fail(error);
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << document.dump(1) << "\n";
    file.close();
    if (!file) return fail(output.string() + ": cannot write");
    std::cout << "wrote " << pictures.size() << " templates to " << output.string() << "\n";
    return 0;
}

bool read_document(const fs::path& path, std::string& text, nlohmann::json& document, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (!file) {
        error = path.string() + ": cannot read";
        return false;
    }
    text = bytes.str();
    document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = path.string() + ": not JSON";
        return false;
    }
    return true;
}

// Both commands read the archive through the system's own reader.
int inspect(const fs::path& path, bool verify) {
    std::string text;
    nlohmann::json document;
    std::string error;
    if (!read_document(path, text, document, error)) return fail(error);
    opencv::ImageBinaryDeserializer reader;
    reader.set_json(text);

    int bad = 0;
    for (const archive::Entry& entry : archive::entries_of(document)) {
        const std::vector<std::string> templates = reader.get(entry.key);
        if (!verify) {
            std::cout << entry.key << " " << templates.size() << "\n";
            continue;
        }
        if (templates.size() != entry.elements) {
            std::cout << entry.key << ": " << entry.elements - templates.size() << " elements are not strings\n";
            bad += static_cast<int>(entry.elements - templates.size());
        }
        for (std::size_t i = 0; i < templates.size(); ++i) {
            if (opencv::str2cv(templates[i]).empty()) {
                std::cout << entry.key << " " << i << ": does not decode\n";
                ++bad;
            }
        }
    }
    if (verify) std::cout << (bad == 0 ? "all templates decode\n" : std::to_string(bad) + " templates are bad\n");
    return bad == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "build") return build(args[1], std::vector<fs::path>(args.begin() + 2, args.end()));
    if (args.size() == 2 && args[0] == "list") return inspect(args[1], false);
    if (args.size() == 2 && args[0] == "verify") return inspect(args[1], true);
    std::cerr << kUsage;
    return 2;
}
