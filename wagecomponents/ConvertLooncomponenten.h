#pragma once

#include "db/Connection.h"
#include "db/Query.h"
#include "run/Conversion.h"
#include "run/LooncomponentLists.h"

namespace pxl::wagecomponents {

// Overwrite mode: removes every wage component of the working copy except the system components of the
// general set (employer 0).
void DeleteLooncomponenten(db::Connection& newConn);

// The first free wage component number of a column of a 2024 employer: one above the highest number the
// working copy holds, 1 for an empty column. Sees the rows posted earlier in the same run. The query is
// prepared once and reused.
class EersteVrijeLooncomponentNummer {
public:
    explicit EersteVrijeLooncomponentNummer(db::Connection& newConn);
    // A failure passes with "TfrmMain.GetEersteVrijeLooncomponentNummer: " in front.
    int operator()(int werkgeversnummer, int kolomnummer);

private:
    db::Query m_query;
};

// Appends to the map the 51 wage components of a 2023 employer that keep their column and number.
void VasteLooncomponentenToevoegenVoorRekeningnummers(int werkgeversnummer, run::LooncomponentMap& map);

// Run step: every selected employer gets a copy of the 2024 general set and the own wage components the
// user kept, each renumbered to the first free number of its column; fills the wage-component number map
// (the fixed entries of each employer first). In overwrite mode the working copy first keeps only the
// system components of the general set.
void ConvertLooncomponenten(run::Conversion& conversion);

} // namespace pxl::wagecomponents
