#include "tables/Certificaten.h"

#include "db/Query.h"
#include "run/Conversion.h"
#include "tables/StapAfbreken.h"

#include <fstream>

namespace pxl::tables {

namespace fs = std::filesystem;

namespace {

// A name that stays inside its folder: no path, no parent, not empty.
bool isEnkeleNaam(const std::string& naam)
{
    return !naam.empty() && naam != "." && naam != ".." && naam.find_first_of("/\\") == std::string::npos &&
           naam.find('\0') == std::string::npos;
}

void kopieerSleutelbestand(const fs::path& bron, const fs::path& doel)
{
    std::error_code fout;
    // A link could lead the copy to a file outside the certificate folder, or write through one elsewhere.
    if (!fs::is_regular_file(fs::symlink_status(bron, fout)))
        return;
    if (fs::is_symlink(fs::symlink_status(doel, fout)))
        fs::remove(doel, fout);
    fs::copy_file(bron, doel, fs::copy_options::overwrite_existing, fout);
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
    // The key files land outside the working copy: only from a 2023 database that is sound and whose values
    // the run could take.
    conversion.waitForChecksBeside();
    if (conversion.state.Annuleren)
        return; // whatever this step would do after a cancel is thrown away with the working copy
    metVoorvoegsel("ConvertCertificaten", [&] {
        const fs::path keyFiles = conversion.settings.programFolder / KeyFilesMap;
        fs::create_directories(keyFiles);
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
            if (AltFileExists(certificaten / bron))
                kopieerSleutelbestand(certificaten / bron, keyFiles / doel);
        }
        query.close();
    });
}

} // namespace pxl::tables
