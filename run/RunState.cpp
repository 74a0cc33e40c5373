#include "run/RunState.h"

namespace pxl::run {

int RunState::GetNewWGNummer(int werkgeversnummer) const
{
    const auto index = GeselecteerdeWerkgevers.findByOld(werkgeversnummer);
    return index < 0 ? -1 : GeselecteerdeWerkgevers[static_cast<std::size_t>(index)].NieuwWerkgeversnummer;
}

int RunState::GetOldWGNummer(int nieuwWerkgeversnummer) const
{
    const auto index = GeselecteerdeWerkgevers.findByNew(nieuwWerkgeversnummer);
    return index < 0 ? -1 : GeselecteerdeWerkgevers[static_cast<std::size_t>(index)].Werkgeversnummer;
}

int RunState::GetNewFondsnummer(int werkgeversnummer, int fondsnummer) const
{
    const auto index = GeselecteerdeSocialeFondsen.find(werkgeversnummer, fondsnummer);
    return index < 0 ? -1 : GeselecteerdeSocialeFondsen[static_cast<std::size_t>(index)].NieuwFondsnummer;
}

bool RunState::IsGeselecteerd(int werkgeversnummer, int werknemersnummer) const
{
    if (werknemersnummer == -1)
        return GeselecteerdeWerkgevers.findByOld(werkgeversnummer) >= 0;
    return GeselecteerdeWerknemers.contains(werkgeversnummer, werknemersnummer);
}

} // namespace pxl::run
