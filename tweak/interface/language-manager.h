#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The interface texts in the user's language: Traditional Chinese
// ("zh-Hant"), Simplified Chinese ("zh-Hans"), Japanese ("ja"), else
// English. The language is the preference "KeyLanguage", where "auto" means
// the system's first preferred language. Main thread only.
class LanguageManager {
public:
    using Dictionary = std::map<std::string, std::string, std::less<>>;

    static LanguageManager& instance();
    ~LanguageManager();

    // Resolves the language again and rebuilds the table only when it changed.
    void initDictionary();
    // The text of a key of text-keys.h; "empty" for any other string.
    std::string getLocalString(std::string_view key) const;

    // The language code the table was built for; nothing before the first build.
    const std::optional<std::string>& langauge() const;
    void setLangauge(std::optional<std::string> code);
    const std::shared_ptr<Dictionary>& LocalKeyDictionary() const;
    void setLocalKeyDictionary(std::shared_ptr<Dictionary> dictionary);

    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

private:
    LanguageManager();
    void initTraditionalChinese();
    void initSimplifiedChinese();
    void initJapanese();
    void initEnglish();

    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};
