// qn-archive: builds, lists and checks image archives in the format the
// recognition reads ("tos.json").
#include "command-line/arguments.h"
#include "command-line/counted.h"
#include "command-line/exit-status.h"
#include "command-line/output-folder.h"
#include "command-line/wording.h"
#include "qn/fundamental/utility.h"
#include "qn/opencv/blob.h"
#include "qn/opencv/image-binary-archiver.h"
#include "qn/opencv/json-document.h"
#include "qn/opencv/template-count.h"
#include "qn/platform/host_files.h"
#include "tools/qn-archive/archive.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qn;
using command_line::kBadInput;
using command_line::kDone;
using command_line::kFoundFault;

constexpr const char* kUsage =
    "usage: qn-archive build ARCHIVE PICTURE_OR_FOLDER...\n"
    "       qn-archive list ARCHIVE\n"
    "       qn-archive verify ARCHIVE\n"
    "\n"
    "build   writes ARCHIVE from PNG pictures named by archive key, \"<key>.png\" or\n"
    "        \"<key>@<n>.png\" (several templates of one key, in the order of n);\n"
    "        a folder stands for the PNG files in it\n"
    "list    prints every key with the number of its templates\n"
    "verify  checks that every template decodes and that no key holds more\n"
    "        templates than recognition takes (64 a key, 2048 in all, none wider or\n"
    "        higher than 32 pixels, 131072 pixels in all); exit status 1 if one does\n"
    "        not or one does\n"
    "\n"
    "Exit status: 0 done, 1 verify found a bad template or key, or the archive holds\n"
    "no template, 2 bad usage or input, or the output could not be written.\n";

// Names from the file system and keys from the archive may hold control bytes.
std::string shown(std::string_view text) { return fundamental::string::control_bytes_escaped(text); }

// Reports the message under the tool's name and gives the bad-input status.
int fail(const std::string& message) {
    command_line::complain("qn-archive", message);
    return kBadInput;
}

// The PNG files of a folder; an entry the file system cannot tell the kind
// of (a loop of links, say) is refused, named.
bool pictures_in(const fs::path& folder, std::vector<fs::path>& files, std::string& error) {
    std::error_code code;
    // The loop stops at the first error the iterator reports. The extension is compared exactly,
    // so "x.PNG" is skipped. The kind check follows links, and entries that are not regular files,
    // folders among them, are passed over. The order of entries does not matter, since
    // build_document sorts.
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        if (entry->path().extension() != ".png") continue;
        std::error_code kind;
        const bool regular = entry->is_regular_file(kind);
        if (kind) {
            error = command_line::cannot_read(entry->path().string() + ": " + kind.message());
            return false;
        }
        if (regular) files.push_back(entry->path());
    }
    if (code) error = command_line::cannot_read(folder.string() + ": " + code.message());
    return !code;
}

// When is_directory fails, the argument is taken as a file, and the problem comes out when the
// picture is read. A file named outright is taken whatever its extension; the first name that does
// not parse stops the whole collection.
bool collect(const fs::path& argument, std::vector<archive::Picture>& pictures, std::string& error) {
    std::vector<fs::path> files;
    std::error_code code;
    if (fs::is_directory(argument, code)) {
        if (!pictures_in(argument, files, error)) return false;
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

// Every input is collected and every picture encoded before the output folder is made or anything
// is written.
int build(const fs::path& output, const std::vector<fs::path>& inputs) {
    std::vector<archive::Picture> pictures;
    std::string error;
    for (const fs::path& input : inputs)
        if (!collect(input, pictures, error)) return fail(error);
    nlohmann::json document;
    if (!archive::build_document(pictures, document, error)) return fail(error);
    if (!command_line::make_output_folder(output.parent_path(), error)) return fail(error);
    // A failure part way leaves the archive that was there.
    if (!platform::files::write_atomically(output, document.dump(1) + "\n", error)) return fail(error);
    std::cout << "wrote " << command_line::counted(pictures.size(), "template", "templates") << " to "
              << shown(output.string()) << "\n";
    return kDone;
}

// Why the archive cannot be read, "FILE: WHY"; empty once it is.
std::string read_document(const fs::path& path, std::string& text, nlohmann::json& document) {
    std::string error;
    auto bytes = platform::files::read_regular(path, opencv::ImageBinaryDeserializer::kMaxArchiveBytes,
                                               platform::files::Links::Follow, error);
    if (!bytes) return error;
    text = std::move(*bytes);
    auto parsed = opencv::parse_json(text, error);
    if (!parsed) return path.string() + ": " + error;
    if (!parsed->is_object()) return path.string() + ": not an archive: its top level is no object";
    document = std::move(*parsed);
    return {};
}

// Both commands read the archive through the system's own reader.
int inspect(const fs::path& path, bool verify) {
    std::string text;
    nlohmann::json document;
    if (const std::string error = read_document(path, text, document); !error.empty())
        return fail(command_line::cannot_read(error));
    opencv::ImageBinaryDeserializer reader;
    reader.set_json(text);

    std::size_t bad = 0;
    std::size_t templates_in_all = 0;
    // Recognition takes no key past a cap, and says so alike.
    opencv::TemplateCount count;
    archive::for_each_entry(document, [&](const archive::Entry& entry) {
        const std::vector<std::string> templates = reader.get(std::string(entry.key));
        templates_in_all += templates.size();
        if (!verify) {
            std::cout << shown(entry.key) << " " << templates.size() << "\n";
            return;
        }
        std::string refused;
        // A key taken comes decoded; a refused one is decoded here only to
        // name its templates that do not decode.
        const std::vector<cv::Mat> taken = count.take(entry.key, templates, refused);
        if (!refused.empty()) std::cout << refused << "\n";
        // Fewer templates than elements are reported as elements that are not strings, and each
        // one counts as bad.
        if (templates.size() != entry.elements) {
            std::cout << shown(entry.key) << ": "
                      << command_line::counted(entry.elements - templates.size(), "element is", "elements are")
                      << " not a string\n";
            bad += entry.elements - templates.size();
        }
        for (std::size_t i = 0; i < templates.size(); ++i) {
            // When the key is taken, its decoded pictures are checked; when it is refused, each
            // template is decoded here instead.
            if (refused.empty() ? taken[i].empty() : opencv::str2cv(templates[i]).empty()) {
                std::cout << shown(entry.key) << " " << i << ": does not decode\n";
                ++bad;
            }
        }
    });
    // An archive of no template serves recognition nothing: a fault, said.
    const bool empty = bad == 0 && templates_in_all == 0;
    if (empty) {
        std::cout << shown(path.string()) << " holds no template\n";
    } else if (verify) {
        std::string summary =
            bad == 0 ? "all templates decode" : command_line::counted(bad, "template is", "templates are") + " bad";
        const std::size_t refused_keys = count.refusals().size();
        if (refused_keys > 0) summary += ", " + command_line::counted(refused_keys, "key is", "keys are") + " refused";
        std::cout << summary << "\n";
    }
    // Bad templates, refused keys and an empty archive each give status 1.
    return bad == 0 && count.refusals().empty() && !empty ? kDone : kFoundFault;
}

// Help is looked for before anything else, so "build x --help" prints the usage. A command runs
// only with its exact argument count; the refusals after that name what the command lacks.
int run(std::vector<std::string> args) {
    if (const auto status = command_line::help_or_unknown_option(args, kUsage, "qn-archive")) return *status;
    if (args.size() >= 3 && args[0] == "build") return build(args[1], std::vector<fs::path>(args.begin() + 2, args.end()));
    if (args.size() == 2 && args[0] == "list") return inspect(args[1], false);
    if (args.size() == 2 && args[0] == "verify") return inspect(args[1], true);
    if (args.empty()) return command_line::refuse_usage("qn-archive", "needs build, list or verify");
    if (args[0] == "build") return command_line::refuse_usage("qn-archive", "build needs ARCHIVE and PICTURE_OR_FOLDER...");
    if (args[0] == "list" || args[0] == "verify") return command_line::refuse_usage("qn-archive", args[0] + " needs one ARCHIVE");
    return command_line::refuse_usage("qn-archive", "unknown command " + args[0]);
}

} // namespace

// run gets the arguments without the program name, and its status goes through finish before the
// process exits.
int main(int argc, char** argv) {
    command_line::survive_file_size_limit();
    return command_line::finish(run(std::vector<std::string>(argv + 1, argv + argc)), "qn-archive");
}
