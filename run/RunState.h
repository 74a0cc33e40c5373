#pragma once

#include "run/Records.h"
#include "run/SelectionLists.h"

#include <string>
#include <vector>

namespace pxl::run {

// The state a conversion run shares between its steps: the user's choices, the selections and the
// old-to-new numbers the steps assign. Lives as long as the program; each selection step empties
// its list before filling it.
class RunState {
public:
    bool Annuleren = false;
    bool Overschrijven = false;
    WerkgeverList GeselecteerdeWerkgevers;
    WerknemerList GeselecteerdeWerknemers;
    std::vector<TLooncomponent> GeselecteerdeLooncomponenten;
    SociaalFondsList GeselecteerdeSocialeFondsen;
    std::vector<TLooncomponent> LooncomponentenVoorRekeningnummers;
    std::vector<std::string> WerknemersZonderIBAN;
    std::string DatabaseDriver = "SQLite";

    // 2024 number of the selected 2023 employer (0 while not yet assigned); -1 when not selected.
    int GetNewWGNummer(int werkgeversnummer) const;
    // 2023 number of the selected employer with that 2024 number; -1 when there is none.
    int GetOldWGNummer(int nieuwWerkgeversnummer) const;
    // 2024 number of the selected fund; -1 when not selected or not yet converted.
    int GetNewFondsnummer(int werkgeversnummer, int fondsnummer) const;
    // Employee -1: is the employer selected; otherwise: is the employee of that employer selected.
    bool IsGeselecteerd(int werkgeversnummer, int werknemersnummer) const;
};

} // namespace pxl::run
