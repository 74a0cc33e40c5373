/*
 * Reads and writes the settings as a sorted map of text keys and values, and lets environment
 * variables go before the file for the PIN-code values. Loading replaces nothing in an existing
 * object: it builds a new one. Comment lines and lines without an equals sign are skipped, so a
 * save after a load doesn't write them back.
 */
#include "run/Settings.h"

#include "db/DatabaseFiles.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pxl::run {

namespace fs = std::filesystem;

namespace {

std::string trimmed(const std::string& text)
{
    // The carriage return is in the set so that lines ending in CR LF give the same values.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

fs::path Settings::defaultFile()
{
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return fs::path(config) / "paxelon" / "pxlconv.conf";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".config" / "paxelon" / "pxlconv.conf";
}

Settings Settings::load()
{
    return load(defaultFile());
}

Settings Settings::load(const fs::path& file)
{
    Settings settings;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string content = trimmed(line);
        if (content.empty() || content.front() == '#' || content.front() == ';')
            continue;
        const auto equals = content.find('=');
        if (equals == std::string::npos)
            continue;
        // Splits at the first equals sign, so "a = b=c" gives key "a" and value "b=c". A key that
        // occurs twice keeps its last value.
        settings.m_values[trimmed(content.substr(0, equals))] = trimmed(content.substr(equals + 1));
    }
    return settings;
}

std::string Settings::value(const std::string& key, const std::string& fallback) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? fallback : found->second;
}

void Settings::setValue(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void Settings::save(const fs::path& file) const
{
    fs::create_directories(file.parent_path());
    // The new text goes to a file in the same folder, so that the rename stays within one file
    // system.
    const fs::path pending = file.string() + ".nieuw";
    {
        std::ofstream out(pending, std::ios::trunc);
        for (const auto& [key, value] : m_values)
            out << key << " = " << value << '\n';
        // Write errors can stay hidden in the buffer until the flush; throwing here leaves the old
        // settings file in place.
        if (!out.flush())
            throw std::runtime_error("Kan de instellingen niet opslaan in " + file.string());
    }
    ::chmod(pending.c_str(), S_IRUSR | S_IWUSR);
    // The contents must be on disk before the rename gives them the final name.
    db::flushToDisk(pending);
    fs::rename(pending, file);
}

namespace {

std::optional<std::string> setting(const Settings& settings, const std::string& key, const char* environment)
{
    if (const char* value = std::getenv(environment); value && *value)
        return std::string(value);
    std::string value = settings.value(key);
    // An empty value in the file counts as missing, as an empty variable does.
    if (value.empty())
        return std::nullopt;
    return value;
}

} // namespace

PincodeInstellingen pincodeInstellingen(const Settings& settings)
{
    return {setting(settings, "PincodeKey", "PXL_PINCODE_KEY"), setting(settings, "PincodeMask", "PXL_PINCODE_MASK"),
            setting(settings, "PincodePrefix", "PXL_PINCODE_PREFIX")};
}

fs::path programFolder()
{
    // With an error code the call doesn't throw; when the link can't be read, the current folder
    // is used.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

} // namespace pxl::run
