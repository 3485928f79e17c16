/*
 * Keeps one process-wide map from text keys to interface texts, filled from the language table
 * that matches the resolved language code. initDictionary runs at construction and may be called
 * again; it rebuilds only when the resolved code differs from the recorded one. Lookups give
 * "empty" for a key the map lacks, or when no map is set.
 */
#include "tweak/interface/language-manager.h"

#include "tweak/interface/language-tables.h"
#include "tweak/interface/preferences.h"

#include "qn/platform/device.h"
#include "qn/platform/services.h"

namespace {

// "auto" and a missing preference follow the system; codes compare exactly,
// so "zh-Hant-TW" or "ja-JP" are none of the translated languages.
std::string resolved_language() {
    auto code = app_preference().language();
    if (code && *code != "auto") return *code;
    const auto preferred = qn::platform::device().preferred_languages();
    // An empty preference list gives an empty code, which falls through to English.
    return preferred.empty() ? std::string() : preferred.front();
}

void fill(LanguageManager::Dictionary& dictionary, const qn::language::Table& table) {
    // emplace keeps the first text it meets for a key, so a repeated key later in a table never
    // overwrites it.
    for (const auto& [key, text] : table) dictionary.emplace(key, text);
}

} // namespace

struct LanguageManager::PRIVATE {
    std::optional<std::string> langauge;
    std::shared_ptr<Dictionary> dictionary;
};

LanguageManager& LanguageManager::instance() {
    // Never destroyed: labels are looked up until the process ends.
    static auto* manager = new LanguageManager;
    return *manager;
}

LanguageManager::LanguageManager() : d(std::make_unique<PRIVATE>()) { initDictionary(); }

LanguageManager::~LanguageManager() = default;

void LanguageManager::initDictionary() {
    std::string code = resolved_language();
    // The recorded code decides whether to rebuild, so a code stored through setLangauge that
    // equals the resolved one makes this call do nothing.
    if (d->langauge == code) return;
    d->langauge = code;
    // A new map rather than a cleared one, so a holder of the pointer from LocalKeyDictionary
    // keeps the old texts.
    d->dictionary = std::make_shared<Dictionary>();
    if (code == "zh-Hant") {
        initTraditionalChinese();
    } else if (code == "zh-Hans") {
        initSimplifiedChinese();
    } else if (code == "ja") {
        initJapanese();
    } else {
        initEnglish();
    }
}

std::string LanguageManager::getLocalString(std::string_view key) const {
    if (d->dictionary) {
        // The std::less<> comparator lets a string_view key be found without first building a
        // std::string.
        if (const auto found = d->dictionary->find(key); found != d->dictionary->end()) return found->second;
    }
    return "empty";
}

const std::optional<std::string>& LanguageManager::langauge() const { return d->langauge; }

void LanguageManager::setLangauge(std::optional<std::string> code) { d->langauge = std::move(code); }

const std::shared_ptr<LanguageManager::Dictionary>& LanguageManager::LocalKeyDictionary() const {
    return d->dictionary;
}

// Replacing the map changes every later lookup; with a null map each lookup returns "empty".
void LanguageManager::setLocalKeyDictionary(std::shared_ptr<Dictionary> dictionary) {
    d->dictionary = std::move(dictionary);
}

void LanguageManager::initTraditionalChinese() { fill(*d->dictionary, qn::language::traditional_chinese); }
void LanguageManager::initSimplifiedChinese() { fill(*d->dictionary, qn::language::simplified_chinese); }
void LanguageManager::initJapanese() { fill(*d->dictionary, qn::language::japanese); }
void LanguageManager::initEnglish() { fill(*d->dictionary, qn::language::english); }
