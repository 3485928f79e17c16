#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qn::core {

// Typed keys and values over a property-list file named by device path.
// Changes stay in memory until synchronize(). For use from one thread.
class Preferences {
public:
    explicit Preferences(const std::string& path);
    ~Preferences();

    // The shared store of the file while anyone holds it; a new one, with
    // the file read again, once nobody does.
    static std::shared_ptr<Preferences> create(const std::string& path);

    // A missing value or an empty key gives false, 0, 0.0 or "".
    bool get_bool(const std::string& key) const;
    std::int32_t get_int32(const std::string& key) const;
    std::uint32_t get_uint32(const std::string& key) const;
    double get_double(const std::string& key) const;
    std::string get_string(const std::string& key) const;

    // An empty key, or an empty text for set_string, stores nothing.
    void set_bool(const std::string& key, bool value);
    void set_int32_t(const std::string& key, std::int32_t value);
    void set_uint32(const std::string& key, std::uint32_t value);
    void set_double(const std::string& key, double value);
    void set_string(const std::string& key, const std::string& value);

    bool exist(const std::string& key) const;
    // Writes the whole store to its file, atomically; a failure goes unreported.
    void synchronize();

    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

private:
    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn::core
