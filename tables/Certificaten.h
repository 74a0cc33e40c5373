#pragma once

#include <filesystem>
#include <string>

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

inline constexpr const char* KeyFilesMap = "KeyFiles";
inline constexpr const char* CertificatenMap = "Certificaten";

// Copies the key files of the trusted key-file certificates from the "Certificaten" folder beside the 2023
// database into the "KeyFiles" folder of the program (created when missing), under their stored names. Only
// plain files that lie in the certificate folder itself are copied, and only into the KeyFiles folder itself;
// a missing file or a failed copy is passed over.
void ConvertCertificaten(run::Conversion& conversion);

// True when the file can be opened for reading.
bool AltFileExists(const std::filesystem::path& file);

} // namespace pxl::tables
