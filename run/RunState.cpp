/*
 * Answers the steps' questions about the selection: was a record chosen, and what is its number in
 * the other year. The selection lists hold both numbers, so a translation is a lookup by the one
 * and a read of the other, and it gives what the record holds at that moment. The lists report a
 * miss as a negative index, which is tested before the cast to an unsigned type would turn it into
 * a huge one.
 */
#include "run/RunState.h"

namespace pxl::run {

int RunState::GetNewWGNummer(int werkgeversnummer) const
{
    const auto index = GeselecteerdeWerkgevers.findByOld(werkgeversnummer);
    return index < 0 ? -1 : GeselecteerdeWerkgevers[static_cast<std::size_t>(index)].NieuwWerkgeversnummer;
}

int RunState::GetOldWGNummer(int nieuwWerkgeversnummer) const
{
    // When several employers hold the same 2024 number, the last one in the list answers.
    const auto index = GeselecteerdeWerkgevers.findByNew(nieuwWerkgeversnummer);
    return index < 0 ? -1 : GeselecteerdeWerkgevers[static_cast<std::size_t>(index)].Werkgeversnummer;
}

int RunState::GetNewFondsnummer(int werkgeversnummer, int fondsnummer) const
{
    // Takes the last matching record, where GetSociaalFonds() takes the first; with duplicates the
    // two can look at different records.
    const auto index = GeselecteerdeSocialeFondsen.find(werkgeversnummer, fondsnummer);
    return index < 0 ? -1 : GeselecteerdeSocialeFondsen[static_cast<std::size_t>(index)].NieuwFondsnummer;
}

bool RunState::IsGeselecteerd(int werkgeversnummer, int werknemersnummer) const
{
    if (werknemersnummer == -1)
        return GeselecteerdeWerkgevers.findByOld(werkgeversnummer) >= 0;
    return GeselecteerdeWerknemers.contains(werkgeversnummer, werknemersnummer);
}

bool RunState::ShouldConvertLooncomponent(int werkgeversnummer, int kolomnummer, int looncomponentnummer) const
{
    return GeselecteerdeLooncomponenten.contains(werkgeversnummer, kolomnummer, looncomponentnummer);
}

NieuwLooncomponent RunState::GetNewWGLooncomponentVoorRekeningnummers(int werkgeversnummer, int kolomnummer,
                                                                      int looncomponentnummer) const
{
    const auto index = LooncomponentenVoorRekeningnummers.find(werkgeversnummer, kolomnummer, looncomponentnummer);
    if (index < 0)
        return {};
    // The first entry with these three numbers decides, so the order in which the map was filled
    // matters.
    const TLooncomponent& entry = LooncomponentenVoorRekeningnummers[static_cast<std::size_t>(index)];
    return {entry.NieuwKolomnummer, entry.NieuwLooncomponentnummer};
}

bool RunState::ShouldConvertSF(int werkgeversnummer, int fondsnummer) const
{
    if (werkgeversnummer == 0)
        return GeselecteerdeSocialeFondsen.containsFonds(fondsnummer);
    return GeselecteerdeSocialeFondsen.find(werkgeversnummer, fondsnummer) >= 0;
}

void RunState::UpdateSociaalFondsLijst(int fondsnummer, int nieuwFondsnummer)
{
    GeselecteerdeSocialeFondsen.setNieuwFondsnummerVanFonds(fondsnummer, nieuwFondsnummer);
}

const TSociaalFonds* RunState::GetSociaalFonds(int werkgeversnummer, int fondsnummer) const
{
    // The pointer leads into the list's own storage: adding to or clearing the list makes it
    // invalid, so don't keep it.
    const auto index = GeselecteerdeSocialeFondsen.findFirst(werkgeversnummer, fondsnummer);
    return index < 0 ? nullptr : &GeselecteerdeSocialeFondsen[static_cast<std::size_t>(index)];
}

} // namespace pxl::run
