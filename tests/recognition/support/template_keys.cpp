/*
 * Reads tos-template-keys.txt from the QN_RECOGNITION_DATA folder and skips blank lines and lines
 * that begin with '#'. Each other line gives a key, a list name, and then the rune type, addition,
 * priority, enchanted and movable flags as integers. A file that cannot be opened gives an empty
 * vector.
 */
#include "tests/recognition/support/template_keys.h"

#include <fstream>
#include <sstream>

namespace qn::test {

std::vector<KeyRune> read_template_keys() {
    std::ifstream file(std::string(QN_RECOGNITION_DATA) + "/tos-template-keys.txt");
    std::vector<KeyRune> keys;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        KeyRune k;
        int type = 0, addition = 0, priority = 0, enchanted = 0, movable = 0;
        // The fields come in the file's order, not the Rune constructor's, so the addition is set
        // on its own afterwards.
        fields >> k.key >> k.list >> type >> addition >> priority >> enchanted >> movable;
        // Any nonzero number counts as true for the two flags.
        k.rune = Rune(static_cast<RuneType>(type), static_cast<PriorityType>(priority), enchanted != 0, movable != 0);
        k.rune.addition_type = static_cast<RuneAdditionType>(addition);
        keys.push_back(k);
    }
    return keys;
}

} // namespace qn::test
