/*
 * Keeps the Dutch help texts as constant pairs of heading and explanation. They are inline, so the
 * sources that include them share one object for each text. The selection texts describe one rule:
 * what stays in the left list is converted and what is moved to the right is not.
 */
#pragma once

namespace pxl::app {

// The texts of the "?" buttons and help menu: heading and explanation of an information dialog.
struct HelpText {
    // Both pointers refer to string literals in the texts below, which last as long as the
    // program, so nothing has to free them.
    const char* heading;
    const char* explanation;
};

// Adjacent literals are joined with nothing between them, so a piece that breaks between two words
// has to carry the space itself.
inline constexpr HelpText OldDatabaseHelp{
    "PXL 2023 database locatie.",
    "De conversie software moet de locatie van de PXL 2023 database weten. Met de knop \"Bladeren\" kunt u de "
    "PXL 2023 map opzoeken. Hierin bevinden zich de database bestanden."};

// The line breaks separate the three steps; a display that drops them would run the steps
// together.
inline constexpr HelpText ConversionHelp{"Paxelon 2024 Conversie help",
                                         "1. Zoek de locatie op van PXL 2023.\n2. Druk op de \"Start\" knop.\n3. U "
                                         "wordt stap voor stap door de conversie geleid."};

inline constexpr HelpText DriverHelp{"MS Access database driver.",
                                     "Selecteer de te gebruiken database driver. U kunt echter vrijwel altijd "
                                     "volstaan met de automatische instellingen."};

inline constexpr HelpText WerkgeversHelp{
    "Conversie selectie Werkgevers.",
    "Links staan alle werkgevers die naar PXL2024 zullen worden overgenomen. Verplaats alle werkgevers die u niet "
    "wilt overnemen naar het rechter scherm. De conversie software zal uitsluitend de werkgevers in het "
    "linkerscherm converteren."};

// This text speaks of the employees of one employer, so it fits a list that is shown per employer.
inline constexpr HelpText WerknemersHelp{
    "Conversie selectie Werknemers.",
    "Links staan alle werknemers van deze werkgever die naar PXL2024 zullen worden overgenomen. Verplaats alle "
    "werknemers die u niet wilt overnemen naar het rechter scherm. De conversie software zal van deze werkgever "
    "uitsluitend de werknemers in het linkerscherm converteren."};

// The last sentence tells the user that mandatory components are converted even when moved to the
// right, so the text has to change if that rule does.
inline constexpr HelpText LooncomponentenHelp{
    "Conversie selectie Looncomponenten.",
    "Links staan alle looncomponenten die naar PXL2024 zullen worden overgenomen. Verplaats alle looncomponenten "
    "die u niet wilt overnemen naar het rechter scherm. De conversie software zal uitsluitend de looncomponenten "
    "in het linkerscherm converteren. Eventuele verplichte looncomponenten zullen altijd worden overgenomen."};

// The same exception is stated here for mandatory funds.
inline constexpr HelpText SocialeFondsenHelp{
    "Conversie selectie sociale fondsen.",
    "Links staan alle sociale fondsen die naar Paxelon 2024 zullen worden overgenomen. Verplaats alle sociale "
    "fondsen die u niet wilt overnemen naar het rechter scherm. De conversie software zal uitsluitend de sociale "
    "fondsen in het linkerscherm converteren. Eventuele verplichte sociale fondsen zullen altijd worden "
    "overgenomen."};

// The employer selection needs at least one employer.
inline constexpr HelpText NoEmployerChosen{"Werkgevers selecteren", "U dient minstens één werkgever te selecteren."};

} // namespace pxl::app
