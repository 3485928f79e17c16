#pragma once

#include <filesystem>
#include <string>

namespace qn::command_line {

// The folder a program writes its output into, made with the folders it is
// in where missing, as the person named it: a new folder for frames or
// pages is a place to put them, not a mistake. False, with "cannot make
// the folder FOLDER: WHY" in `error`, when it cannot be made (a file in
// its way, say). An empty path is the current folder.
bool make_output_folder(const std::filesystem::path& folder, std::string& error);

} // namespace qn::command_line
