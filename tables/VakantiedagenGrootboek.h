#pragma once

#include "db/DateTime.h"
#include "tables/VakantiedagenHoeveelheid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pxl::tables {

// The kinds of a ledger entry.
inline constexpr std::string_view SoortWettelijk = "Ja";             // statutory balance
inline constexpr std::string_view SoortBovenwettelijk = "Nee";       // extra balance
inline constexpr std::string_view SoortGeenOpbouw = "<Geen opbouw>"; // withdrawal without balance, or its settlement
inline constexpr std::string_view SoortVervallen = "<Vervallen>";    // booking of an expired balance

// One entry of a holiday ledger, its fields in the ledger's order (field numbers 0 to 6).
struct VakantieBoeking {
    std::int64_t id = 0; // row id when loaded from OpgebouwdeVakantieDagen, else 0
    db::DateTime datumVerval{};
    std::string wettelijk; // the kind
    Hoeveelheid vakantieDagen;
    Hoeveelheid vakantieUren;
    db::DateTime datumOpbouw{};
    db::DateTime boekdatum{};

    // Days or hours, after the administration's unit.
    Hoeveelheid& hoeveelheid(bool eenheidDagen) { return eenheidDagen ? vakantieDagen : vakantieUren; }
    Hoeveelheid hoeveelheid(bool eenheidDagen) const { return eenheidDagen ? vakantieDagen : vakantieUren; }

    bool operator==(const VakantieBoeking&) const = default;
};

// The in-memory ledger of one employee.
using Grootboek = std::vector<VakantieBoeking>;

// Field numbers of a ledger entry, as CdsLocate takes them; a negative number skips that test.
enum VakantieVeld : int {
    VeldGeen = -1,
    VeldId = 0,
    VeldDatumVerval = 1,
    VeldWettelijk = 2,
    VeldVakantieDagen = 3,
    VeldVakantieUren = 4,
    VeldDatumOpbouw = 5,
    VeldBoekdatum = 6,
};

// Gives a ledger a clean start for the next employee.
void InitDataSet(Grootboek& grootboek);

// The position of the first entry whose date field A equals datumA, date field B equals datumB and text
// field equals tekst (dates exactly, text as it stands), each test skipped when its field number is
// negative; nothing when there is none. Raises "CdsLocate: ..." for a field number of the wrong type.
std::optional<std::size_t> CdsLocate(const Grootboek& grootboek, std::string_view tekst, int veldA, db::DateTime datumA,
                                     db::DateTime datumB, int veldB, int tekstVeld);

} // namespace pxl::tables
