#pragma once

#include "db/Connection.h"

#include <string>

namespace pxl::employers {

// The value the program writes into GebruikerSessieId of the counter rows it adds.
inline constexpr int ConversieGebruikerSessieId = -1;

// Brings every Autonummer_<table> counter of the database up to the highest number in use, so that the
// payroll program's next number lies above every converted number.
void AutonummerTabellenBijwerken(db::Connection* connection);

// Brings one counter table up to the highest value of numberColumn in table; never lowers it.
void InsertAutonummerRegelsAlsNodig(db::Connection* connection, const std::string& table,
                                    const std::string& numberColumn);

} // namespace pxl::employers
