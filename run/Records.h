#pragma once

#include <string>

namespace pxl::run {

// The selection and mapping records a run carries from step to step. "2023" numbers are those of last
// year's database, "2024" numbers those written into the working copy.

struct TWerkgever {
    TWerkgever(int werkgeversnummer, std::string naam) : Werkgeversnummer(werkgeversnummer), Naam(std::move(naam)) {}
    int Werkgeversnummer = 0;
    std::string Naam;
    int NieuwWerkgeversnummer = 0; // 0 until the employer investigation sets it
};

struct TWerknemer {
    TWerknemer(int werkgeversnummer, int werknemersnummer)
        : Werkgeversnummer(werkgeversnummer), Werknemersnummer(werknemersnummer)
    {
    }
    int Werkgeversnummer = 0;
    int Werknemersnummer = 0;
};

struct TLooncomponent {
    // Selection form.
    TLooncomponent(int werkgeversnummer, int kolomnummer, int looncomponentnummer)
        : Werkgeversnummer(werkgeversnummer), Kolomnummer(kolomnummer), Looncomponentnummer(looncomponentnummer)
    {
    }
    // Mapping form.
    TLooncomponent(int werkgeversnummer, int kolomnummer, int looncomponentnummer, int nieuwKolomnummer,
                   int nieuwLooncomponentnummer)
        : Werkgeversnummer(werkgeversnummer), Kolomnummer(kolomnummer), NieuwKolomnummer(nieuwKolomnummer),
          Looncomponentnummer(looncomponentnummer), NieuwLooncomponentnummer(nieuwLooncomponentnummer)
    {
    }
    int Werkgeversnummer = 0;
    int Kolomnummer = 0;
    int NieuwKolomnummer = 0;
    int Looncomponentnummer = 0;
    int NieuwLooncomponentnummer = 0;
};

struct TSociaalFonds {
    TSociaalFonds(int werkgeversnummer, int fondsnummer) : Werkgeversnummer(werkgeversnummer), Fondsnummer(fondsnummer)
    {
    }
    int Werkgeversnummer = 0;
    int Fondsnummer = 0;
    int NieuwFondsnummer = -1; // -1 until the social fund conversion sets it
};

struct TAfdeling {
    TAfdeling(int werkgeversnummer, int afdelingsnummer)
        : Werkgeversnummer(werkgeversnummer), Afdelingsnummer(afdelingsnummer)
    {
    }
    int Werkgeversnummer = 0;
    int Afdelingsnummer = 0;
};

} // namespace pxl::run
