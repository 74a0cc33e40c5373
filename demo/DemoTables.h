#pragma once

// The table writers of the demo administration, each filling a group of tables of one database
// from the plan.

#include "demo/DemoCatalogue.h"
#include "demo/DemoDatabase.h"
#include "demo/DemoPlan.h"

#include <filesystem>
#include <span>

namespace pxl::schema::demo {

// Last year's database, pxlx2023.mdb.
void writeEmployers(Database& db, const Plan& plan);      // Werkgever and the tables kept per employer
void writeEmployees(Database& db, const Plan& plan);      // Werknemersgegevens and the decisions, bases, remittances
void writePaymentMethods(Database& db, const Plan& plan); // Uitbetalingswijze
void writeWageComponents(Database& db, const Plan& plan); // Looncomponenten and their account tables
void writeSocialFunds(Database& db, const Plan& plan);    // SociaalFondsWG, pension schemes, collective-agreement funds
void writeTaxLines(Database& db, const Plan& plan);       // HeffingsRegels, HeffingsGegevens, Eindheffinggegevens
void writeBookings(Database& db, const Plan& plan);       // bookings and cumulative totals
void writeHolidayLedger(Database& db, const Plan& plan);  // OpgebouwdeVakantieDagen
void writeDeclarations(Database& db, const Plan& plan);   // declarations, logs, notifications, e-mail
void writeSideTables(Database& db, const Plan& plan);     // dbparams, users and rights, characteristic values
// Certificaat, with the key files in `folder`.
void writeCertificates(Database& db, const std::filesystem::path& folder);
// The counters up to the highest number in use of their data tables.
void writeAutonumberCounters(Database& db);

// This year's databases as a new edition ships them.
void writeEdition2024(Database& db);   // PXLX2024.mdb
void writeConstants2024(Database& db); // PXLC2024.mdb

// Shared by both editions.
void writeGeneralWageComponents(Database& db, int werkgeversnummer, int year);
void writePensionSchemes(Database& db, std::span<const PensionScheme> schemes);
void writeZeroSetFunds(Database& db, std::span<const ZeroSetFund> funds, int year);

} // namespace pxl::schema::demo
