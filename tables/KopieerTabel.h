#pragma once

#include "tables/PincodeWachtwoord.h"

#include <functional>
#include <optional>
#include <string>

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// The copy modes of KopieerTabel.
enum KopieerModus : int {
    HeleTabel = 1,     // every selected row
    NieuwsteRijen = 2, // the newest row per converted employee (per employer for GrondslagWG)
};

// Where the PIN-code key comes from: nothing when it cannot be had, with the reason in `probleem`.
using PincodeSleutelBron = std::function<std::optional<PincodeSleutel>(std::string& probleem)>;

// The key of the program's settings file and environment (run::pincodeInstellingen).
std::optional<PincodeSleutel> PincodeSleutelUitInstellingen(std::string& probleem);

// Copies one table of the 2023 database into the working copy: the rows of the selected employers and
// employees, with their 2024 employer numbers and the rules of the tables that need one (opening balances of
// Cumulatieven, paths of Instellingen, the PIN-code password of MaandAangifteInstellingen, columns not carried
// into the new year). Overwriting empties the destination first. Does nothing when the run is cancelled;
// a failure shows "Kopiëren tabel is mislukt: <table>" and raises "Conversie afgebroken. De tabel "<table>"
// kon niet succesvol gekopieerd worden.". The PIN-code key is only asked for when a settings row is copied.
void KopieerTabel(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel, int modus,
                  const PincodeSleutelBron& pincode = PincodeSleutelUitInstellingen);

} // namespace pxl::tables
