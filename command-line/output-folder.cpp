/*
 * Creates an output folder and its missing parents with the non-throwing create_directories, and
 * turns a failure into the wording the programs print.
 */
#include "command-line/output-folder.h"

#include <system_error>

namespace qn::command_line {

bool make_output_folder(const std::filesystem::path& folder, std::string& error) {
    // An empty path is the current folder, which already exists, so nothing is made.
    if (folder.empty()) return true;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) error = "cannot make the folder " + folder.string() + ": " + code.message();
    return !code;
}

} // namespace qn::command_line
