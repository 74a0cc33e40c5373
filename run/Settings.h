#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace pxl::run {

// The program's settings, kept as "key = value" lines in
// $XDG_CONFIG_HOME/paxelon/pxlconv.conf (~/.config/paxelon/pxlconv.conf when XDG_CONFIG_HOME is unset).
// This file takes the place the system registry has on the payroll program's home platform:
//   PXL2023.Path           folder of the 2023 payroll program and its database "pxlx2023.mdb"
//   PXL2024.Path           folder of the 2024 payroll program
//   DatabasePassword       password of the payroll databases
//   ConstDatabasePassword  password of the constants database
//   DatabaseDriver         the database driver chosen in the options dialog
//   PincodeKey, PincodeMask, PincodePrefix
//                          the scrambling of the PIN-code password of the monthly-declaration settings
//                          (see PincodeInstellingen)
class Settings {
  public:
    // Reads the settings file; a missing file gives empty settings.
    static Settings load();
    static Settings load(const std::filesystem::path& file);
    static std::filesystem::path defaultFile();

    std::string value(const std::string& key, const std::string& fallback = {}) const;
    void setValue(const std::string& key, const std::string& value);
    // Writes the file atomically, readable by its owner only (it may hold passwords).
    void save(const std::filesystem::path& file) const;

  private:
    std::map<std::string, std::string> m_values;
};

// The settings of the PIN-code password of the monthly-declaration settings, as texts: the key, the mask
// (decimal) and the three-character prefix of the default password. They must equal the payroll program's
// and have no built-in values. The environment variables PXL_PINCODE_KEY, PXL_PINCODE_MASK and
// PXL_PINCODE_PREFIX override the settings file; a value missing in both stays empty.
struct PincodeInstellingen {
    std::optional<std::string> sleutel;
    std::optional<std::string> masker;
    std::optional<std::string> voorvoegsel;
};
PincodeInstellingen pincodeInstellingen(const Settings& settings);

// The folder of the running program.
std::filesystem::path programFolder();

} // namespace pxl::run
