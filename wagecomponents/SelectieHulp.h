#pragma once

namespace pxl::wagecomponents {

// The "?" help of the wage component and social fund selection dialogs: heading and text of the
// information dialog that the desktop front end shows.
inline constexpr const char* LooncomponentenHulpKop = "Conversie selectie Looncomponenten.";
inline constexpr const char* LooncomponentenHulpTekst =
    "Links staan alle looncomponenten die naar PXL2024 zullen worden overgenomen. Verplaats alle looncomponenten "
    "die u niet wilt overnemen naar het rechter scherm. De conversie software zal uitsluitend de looncomponenten "
    "in het linkerscherm converteren. Eventuele verplichte looncomponenten zullen altijd worden overgenomen.";

inline constexpr const char* SocialeFondsenHulpKop = "Conversie selectie sociale fondsen.";
inline constexpr const char* SocialeFondsenHulpTekst =
    "Links staan alle sociale fondsen die naar Paxelon 2024 zullen worden overgenomen. Verplaats alle sociale "
    "fondsen die u niet wilt overnemen naar het rechter scherm. De conversie software zal uitsluitend de sociale "
    "fondsen in het linkerscherm converteren. Eventuele verplichte sociale fondsen zullen altijd worden "
    "overgenomen.";

// Captions of the two sides of both dialogs.
inline constexpr const char* NietOvernemenKop = "Niet overnemen naar Paxelon 2024:";
inline constexpr const char* OvernemenKop = "Overnemen naar Paxelon 2024:";

} // namespace pxl::wagecomponents
