#pragma once

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// Carries the active users of 2023: a user whose name the working copy already knows only gets the 2023
// password; any other user is added with his rights per employer. Passwords are copied as stored, never shown.
void ConvertGebruikers(run::Conversion& conversion);

// Copies the rights of one 2023 user to the new user, with the employers' 2024 numbers (-1 for an employer
// that was not converted).
void ConvertGebruikerRechten(run::Conversion& conversion, int oudGebruikerId, int nieuwGebruikerId);

} // namespace pxl::tables
