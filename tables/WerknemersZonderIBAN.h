#pragma once

namespace pxl::run {
struct Conversion;
}

namespace pxl::tables {

// Appends to the run's WerknemersZonderIBAN the report of the employees whose current payment method has a
// bank account (kind 3) without an IBAN: five header lines and one line "<employer> - <employee>" each;
// nothing when there is none.
void VulWerknemersZonderIBANLijst(run::Conversion& conversion);

} // namespace pxl::tables
