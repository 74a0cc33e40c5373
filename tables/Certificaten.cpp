#include "tables/Certificaten.h"

#include "db/Query.h"
#include "run/Conversion.h"
#include "run/FileOperations.h"
#include "run/StagingFolder.h"
#include "tables/StapAfbreken.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pxl::tables {

namespace fs = std::filesystem;

namespace {

// A name that stays inside its folder: no path, no parent, not empty.
bool isEnkeleNaam(const std::string& naam)
{
    return !naam.empty() && naam != "." && naam != ".." && naam.find_first_of("/\\") == std::string::npos &&
           naam.find('\0') == std::string::npos;
}

// The KeyFiles folder of the program is written only as a folder of its own: never through a link, which could
// lead the key files anywhere.
void weigerAndersDanEenMap(const fs::path& keyFiles)
{
    std::error_code fout;
    const fs::file_status status = fs::symlink_status(keyFiles, fout);
    if (fs::is_symlink(status))
        throw std::runtime_error("De map \"" + keyFiles.string() +
                                 "\" is een symbolische koppeling; sleutelbestanden worden niet via een koppeling "
                                 "geschreven. Vervang de koppeling door een gewone map en start de conversie opnieuw.");
    if (fs::exists(status) && !fs::is_directory(status))
        throw std::runtime_error("\"" + keyFiles.string() +
                                 "\" is geen map; de sleutelbestanden kunnen daar niet geschreven worden.");
}

// Copies one key file into the staging folder. A failed copy is passed over, as a missing file is.
void kopieerSleutelbestand(const fs::path& bron, const fs::path& doel)
{
    std::error_code fout;
    try {
        // Two certificates under one stored name: the later one is kept, as it would overwrite the first.
        if (fs::exists(fs::symlink_status(doel, fout)))
            run::fileops::remove(doel);
        run::fileops::copy(bron, doel);
        run::fileops::syncFile(doel);
    } catch (const std::system_error&) {
        fs::remove(doel, fout);
    }
}

} // namespace

bool AltFileExists(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return in.is_open();
}

void ConvertCertificaten(run::Conversion& conversion)
{
    conversion.status("Voorbereiden converteren persoonlijke certificaten");
    // The key files are prepared privately and put in place only after the 2024 database was replaced, which
    // waits for the checks of the 2023 database: nothing to wait for here. After a cancel whatever this step
    // prepared would be thrown away unused.
    if (conversion.state.Annuleren)
        return;
    metVoorvoegsel("ConvertCertificaten", [&] {
        const fs::path& programFolder = conversion.settings.programFolder;
        weigerAndersDanEenMap(programFolder / KeyFilesMap);
        const fs::path voorbereid = run::stagingSubfolder(programFolder, KeyFilesMap);
        const fs::path certificaten = conversion.settings.oldFolder / CertificatenMap;
        db::Query query(conversion.oldConn,
                        "SELECT * FROM Certificaat  WHERE betrouwbaar = True    AND is_keyfile = True");
        query.open();
        const db::Field bestand = query.field("bestand");
        const db::Field wachtwoord = query.field("wachtwoord");
        for (; !query.eof(); query.next()) {
            const std::string bron = bestand.asString();
            const std::string doel = wachtwoord.asString();
            if (!isEnkeleNaam(bron) || !isEnkeleNaam(doel))
                continue;
            // A link could lead the copy to a file outside the certificate folder; anything but a plain file
            // (a pipe) could keep the run waiting when it is opened.
            std::error_code fout;
            if (!fs::is_regular_file(fs::symlink_status(certificaten / bron, fout)))
                continue;
            if (AltFileExists(certificaten / bron))
                kopieerSleutelbestand(certificaten / bron, voorbereid / doel);
        }
        query.close();
    });
}

void PlaatsSleutelbestanden(const fs::path& programFolder)
{
    const fs::path voorbereid = programFolder / run::StagingFolderName / KeyFilesMap;
    std::error_code fout;
    if (!fs::is_directory(fs::symlink_status(voorbereid, fout)))
        return;
    const fs::path keyFiles = programFolder / KeyFilesMap;
    weigerAndersDanEenMap(keyFiles);
    if (!fs::exists(fs::symlink_status(keyFiles, fout))) {
        try {
            run::fileops::rename(voorbereid, keyFiles);
            return;
        } catch (const std::system_error& error) {
            // Made meanwhile: the key files join it one by one.
            if (error.code().value() != EEXIST && error.code().value() != ENOTEMPTY)
                throw;
        }
    }
    std::vector<fs::path> sleutelbestanden;
    for (fs::directory_iterator it(voorbereid, fout), end; !fout && it != end; it.increment(fout))
        sleutelbestanden.push_back(it->path());
    if (fout)
        throw std::system_error(fout, voorbereid.string());
    for (const fs::path& sleutelbestand : sleutelbestanden)
        run::fileops::renameInto(sleutelbestand, keyFiles);
}

} // namespace pxl::tables
