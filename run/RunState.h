#pragma once

#include "run/LooncomponentLists.h"
#include "run/Records.h"
#include "run/SelectionLists.h"

#include <string>
#include <vector>

namespace pxl::run {

// A wage component's 2024 column and number; -1 for both when it was not converted.
struct NieuwLooncomponent {
    int kolomnummer = -1;
    int looncomponentnummer = -1;
};

// The state a conversion run shares between its steps: the user's choices, the selections and the
// old-to-new numbers the steps assign. Lives as long as the program; each selection step empties
// its list before filling it.
class RunState {
public:
    bool Annuleren = false;
    bool Overschrijven = false;
    WerkgeverList GeselecteerdeWerkgevers;
    WerknemerList GeselecteerdeWerknemers;
    LooncomponentSelectie GeselecteerdeLooncomponenten;
    SociaalFondsList GeselecteerdeSocialeFondsen;
    LooncomponentMap LooncomponentenVoorRekeningnummers;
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

    // Did the user keep this 2023 wage component of the employer.
    bool ShouldConvertLooncomponent(int werkgeversnummer, int kolomnummer, int looncomponentnummer) const;
    // The 2024 column and number of a 2023 wage component through the number map (the first entry with that
    // employer, column and number counts); both -1 when the component was not converted.
    NieuwLooncomponent GetNewWGLooncomponentVoorRekeningnummers(int werkgeversnummer, int kolomnummer,
                                                                int looncomponentnummer) const;

    // Did the user select this 2023 fund for the employer; employer 0 matches any employer.
    bool ShouldConvertSF(int werkgeversnummer, int fondsnummer) const;
    // Gives every selected record of the 2023 fund, whatever its employer, that 2024 fund number.
    void UpdateSociaalFondsLijst(int fondsnummer, int nieuwFondsnummer);
    // The first selected record with both 2023 numbers, or nullptr.
    const TSociaalFonds* GetSociaalFonds(int werkgeversnummer, int fondsnummer) const;
};

} // namespace pxl::run
