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
// database, under their stored names, into the run's staging folder (run/StagingFolder.h): they reach the
// "KeyFiles" folder of the program only with PlaatsSleutelbestanden, once the 2024 database was replaced. Only
// plain files that lie in the certificate folder itself are copied, and only under names that stay in the
// KeyFiles folder; a missing file or a failed copy is passed over. Refuses a KeyFiles folder that is a link or
// no folder.
void ConvertCertificaten(run::Conversion& conversion);

// Puts the key files ConvertCertificaten prepared in the "KeyFiles" folder of the program, each by a rename: a
// key file already there is replaced only now, and a link in its place is replaced, not followed. A missing
// KeyFiles folder becomes the prepared one, made even when there was no certificate. Nothing happens when
// none was prepared. Throws when a key file cannot be put in place.
void PlaatsSleutelbestanden(const std::filesystem::path& programFolder);

// True when the file can be opened for reading.
bool AltFileExists(const std::filesystem::path& file);

} // namespace pxl::tables
