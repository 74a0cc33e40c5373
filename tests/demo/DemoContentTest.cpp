// The default demo administration holds the cases the conversion has to handle, and its tables agree
// with each other the way the payroll application keeps them.

#include "DemoProbe.h"

#include <gtest/gtest.h>
#include <set>
#include <span>

using pxl::test::DemoProbe;
using pxl::test::sharedDemo;

namespace {

// One entry pairs a readable label with a query that yields a single number. The type carries no
// direction of its own: the same struct lists what must occur and what must not, and the present
// argument of expectCounts decides which of the two a list means.
struct Case {
    // Ends the failure message after "lacks" or "has", so it has to read as a noun phrase: an
    // entry labelled "parameters" is reported as the file name followed by "lacks parameters".
    const char* what;
    const char* sql; // counts the rows that show the case
};

// Current rows of employees and payment methods.
#define CURRENT_EMPLOYEE "FROM Werknemersgegevens WHERE Ingangsdatum = '9999-12-31' "
// This is a macro and not a constant because the compiler joins only adjacent string literals,
// which is how the entries below build their queries. The text ends inside a WHERE clause, so an
// entry may only add "AND ...", and the trailing space keeps the last word apart from that AND.
// Since AND binds tighter than OR in SQL, an added OR needs parentheses, as in the entry for a
// bank account without IBAN; otherwise its second half would also count rows that are not current.
#define CURRENT_PAYMENT "FROM Uitbetalingswijze WHERE Ingangsdatum = '9999-12-31' AND Hersteldatum = Ingangsdatum "

// Dates are stored as year-month-day text, so BETWEEN and < on the text follow the calendar. GLOB
// '*[^0-9]*' matches a value with at least one character that is not a digit; NOT GLOB therefore
// also accepts an empty string, which is why the numeric caocode adds <> ''. NULL equals nothing
// in SQL, so a missing code and an empty code need separate entries. Deleted holds -1 for yes and
// 0 for no: MAX(Deleted) = -1 holds only if no version has 0, so versions with -1, -1 and 0 give 0
// and are not counted.
const Case Present2023[] = {
    {"an employee who left during 2023",
     "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND DatumUitDienst BETWEEN '2023-01-01' AND '2023-12-31'"},
    {"an employee who left on the last day of 2023",
     "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND DatumUitDienst = '2023-12-31'"},
    {"an employee who leaves in 2024",
     "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND DatumUitDienst BETWEEN '2024-01-01' AND '2024-12-31'"},
    {"a leave date that is the empty date", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND DatumUitDienst = '0100-01-01'"},
    {"an eight-digit sofinummer",
     "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND length(sofinummer) = 8 AND sofinummer NOT GLOB '*[^0-9]*'"},
    {"a nine-digit sofinummer",
     "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND length(sofinummer) = 9 AND sofinummer NOT GLOB '*[^0-9]*'"},
    {"no caocode", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND caocode IS NULL"},
    {"an empty caocode", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND caocode = ''"},
    {"a numeric caocode", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND caocode <> '' AND caocode NOT GLOB '*[^0-9]*'"},
    {"a caocode that is not a number", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND caocode GLOB '*[^0-9]*'"},
    {"no isolandcode", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND isolandcode IS NULL"},
    {"no codezvw", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND codezvw IS NULL"},
    {"codezvw M", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND codezvw = 'M'"},
    {"a newest row marked deleted over an older row that is not",
     "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND Deleted = -1 AND EXISTS (SELECT 1 FROM Werknemersgegevens o "
     "WHERE o.Werkgeversnummer = Werknemersgegevens.Werkgeversnummer "
     "AND o.Werknemersnummer = Werknemersgegevens.Werknemersnummer AND o.Deleted = 0)"},
    {"an employee all of whose rows are marked deleted",
     "SELECT COUNT(*) FROM (SELECT Werknemersnummer FROM Werknemersgegevens GROUP BY Werkgeversnummer, "
     "Werknemersnummer HAVING MAX(Deleted) = -1)"},
    {"an employee with three or more versions",
     "SELECT COUNT(*) FROM (SELECT 1 FROM Werknemersgegevens GROUP BY Werkgeversnummer, Werknemersnummer "
     "HAVING COUNT(*) >= 3)"},
    {"a pension scheme on an employee", "SELECT COUNT(*) " CURRENT_EMPLOYEE "AND PAPensioenfonds_id > 0"},
    {"employers sharing the first nine characters of their LB number",
     "SELECT COUNT(*) FROM Werkgever a JOIN Werkgever b ON substr(a.Loonbelastingnummer, 1, 9) = "
     "substr(b.Loonbelastingnummer, 1, 9) AND a.Werkgeversnummer < b.Werkgeversnummer "
     "AND a.Loonbelastingnummer <> b.Loonbelastingnummer"},
    {"an employer whose older name differs from the current one",
     "SELECT COUNT(*) FROM Werkgever a JOIN Werkgever b ON a.Werkgeversnummer = b.Werkgeversnummer "
     "AND a.Ingangsdatum < b.Ingangsdatum AND a.Naam <> b.Naam"},
    {"an employer that computes its work-related costs", "SELECT COUNT(*) FROM Werkgever WHERE WKRBerekenenIn = 2"},
    {"work-related costs", "SELECT COUNT(*) FROM Werkkosten WHERE Bedrag > 0"},
    {"the wage sum in booking column 14", "SELECT COUNT(*) FROM BoekingsKolommen WHERE KolomBoeking = 14"},
    {"bookings not yet booked", "SELECT COUNT(*) FROM BoekingsKolommen WHERE Boekingsdatum = '9999-12-31'"},
    {"a cumulative row not yet booked", "SELECT COUNT(*) FROM Cumulatieven WHERE Boekingsdatum = '9999-12-31'"},
    {"a cumulative amount with four decimals",
     "SELECT COUNT(*) FROM Cumulatieven WHERE round(CumgereserveerdVakantiegeld, 2) <> CumgereserveerdVakantiegeld"},
    {"a payment method with an IBAN", "SELECT COUNT(*) " CURRENT_PAYMENT "AND IBANRekening1 IS NOT NULL"},
    {"a bank account without IBAN",
     "SELECT COUNT(*) " CURRENT_PAYMENT "AND ((RekeningSoortRekening1 = 3 AND IBANRekening1 IS NULL) "
     "OR (RekeningSoortRekening2 = 3 AND IBANRekening2 IS NULL))"},
    {"a third account with only an IBAN",
     "SELECT COUNT(*) " CURRENT_PAYMENT "AND Rekeningnummer3 IS NULL AND IBANRekening3 IS NOT NULL"},
    {"a fourth account with neither number nor IBAN",
     "SELECT COUNT(*) " CURRENT_PAYMENT "AND RekeningSoortRekening4 IS NOT NULL AND Rekeningnummer4 IS NULL "
     "AND IBANRekening4 IS NULL"},
    {"an account of another kind without IBAN",
     "SELECT COUNT(*) " CURRENT_PAYMENT "AND RekeningSoortRekening1 <> 3 AND IBANRekening1 IS NULL"},
    {"an older payment method", "SELECT COUNT(*) FROM Uitbetalingswijze WHERE Ingangsdatum <> '9999-12-31'"},
    {"an own wage component",
     "SELECT COUNT(*) FROM Looncomponenten l WHERE Werkgeversnummer > 0 AND SystemLC = 0 AND FondsnummerLC = 0 "
     "AND NOT EXISTS (SELECT 1 FROM Looncomponenten g WHERE g.Werkgeversnummer = 0 "
     "AND g.KolomnummerLC = l.KolomnummerLC AND g.LooncomponentnummerLC = l.LooncomponentnummerLC)"},
    {"a system component of the general set", "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 0 "
                                              "AND SystemLC = -1"},
    {"a non-system component of the general set", "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 0 "
                                                  "AND SystemLC = 0"},
    {"a social fund of an employer with an older version",
     "SELECT COUNT(*) FROM SociaalFondsWG a JOIN SociaalFondsWG b ON a.Werkgeversnummer = b.Werkgeversnummer "
     "AND a.Fondsnummer = b.Fondsnummer AND a.Ingangsdatum < b.Ingangsdatum WHERE a.Werkgeversnummer > 0"},
    {"a social fund whose description changed",
     "SELECT COUNT(*) FROM SociaalFondsWG a JOIN SociaalFondsWG b ON a.Werkgeversnummer = b.Werkgeversnummer "
     "AND a.Fondsnummer = b.Fondsnummer AND a.Omschrijving <> b.Omschrijving"},
    {"the zero set of social funds", "SELECT COUNT(*) FROM SociaalFondsWG WHERE Werkgeversnummer = 0"},
    {"a current fund tax line", "SELECT COUNT(*) FROM HeffingsRegels WHERE Fondsnummer > 0 "
                                "AND Ingangsdatum = '9999-12-31' AND Heffingstype = 0"},
    {"a fund participation above 1", "SELECT COUNT(*) FROM HeffingsRegels WHERE Fondsnummer > 0 AND Deelname > 1"},
    {"a pension tax line", "SELECT COUNT(*) FROM HeffingsRegels WHERE Regeltype IN (128, 256, 512, 1024)"},
    {"older tax lines of another start date",
     "SELECT COUNT(*) FROM HeffingsRegels WHERE Ingangsdatum < '9999-12-31' AND Ingangsdatum = Hersteldatum"},
    {"a tax line that is a later correction", "SELECT COUNT(*) FROM HeffingsRegels WHERE Ingangsdatum <> Hersteldatum"},
    {"a tax line at the special rate", "SELECT COUNT(*) FROM HeffingsRegels WHERE Heffingstype = 2"},
    {"holiday accrual in the monthly tax data",
     "SELECT COUNT(*) FROM HeffingsGegevens WHERE OpbouwVakantieDagen > 0 AND Hersteldatum < '2024-01-01'"},
    {"holiday withdrawal in the monthly tax data",
     "SELECT COUNT(*) FROM HeffingsGegevens WHERE OpnameVakantieDagen > 0 AND Hersteldatum < '2024-01-01'"},
    {"social security days of 21.75", "SELECT COUNT(*) FROM HeffingsGegevens WHERE svdagen = 21.75"},
    {"statutory and extra holiday balances",
     "SELECT COUNT(DISTINCT Wettelijk) FROM OpgebouwdeVakantieDagen WHERE VakantieDagen > 0"},
    {"a holiday balance expiring during 2023", "SELECT COUNT(*) FROM OpgebouwdeVakantieDagen "
                                               "WHERE DatumVerval BETWEEN '2023-01-02' AND '2023-12-31'"},
    {"a withdrawal that found no holiday balance", "SELECT COUNT(*) FROM OpgebouwdeVakantieDagen "
                                                   "WHERE VakantieDagen < 0 AND DatumVerval = '9999-12-31'"},
    {"an employer booking holidays in hours", "SELECT COUNT(*) FROM Werkgever WHERE VakantieDgnEenheid = 'U'"},
    {"an employer without the holiday-days scheme",
     "SELECT COUNT(*) FROM Werkgever WHERE RegelingVakantieDgnToepassen = 0"},
    {"an employer carrying its own WGA risk", "SELECT COUNT(*) FROM Werkgever WHERE EigenRisicodragerWGA = -1"},
    {"a current general characteristic value", "SELECT COUNT(*) FROM kenmerk_waarden WHERE Eigenaar_id1 = 0 "
                                               "AND Eigenaar_id2 = 0 AND Boekdatum = '9999-12-31'"},
    {"two current general values of one characteristic",
     "SELECT COUNT(*) FROM (SELECT kenmerk_id FROM kenmerk_waarden WHERE Eigenaar_id1 = 0 AND Boekdatum = "
     "'9999-12-31' GROUP BY kenmerk_id HAVING COUNT(*) > 1)"},
    {"a booked characteristic value", "SELECT COUNT(*) FROM kenmerk_waarden WHERE Boekdatum < '9999-12-31'"},
    {"a characteristic value of an employer", "SELECT COUNT(*) FROM kenmerk_waarden WHERE Eigenaar_id1 > 0 "
                                              "AND Eigenaar_id2 = 0 AND Boekdatum = '9999-12-31'"},
    {"a characteristic value of an employee", "SELECT COUNT(*) FROM kenmerk_waarden WHERE Eigenaar_id2 > 0 "
                                              "AND kenmerk_id <> 321"},
    {"a reason of ending", "SELECT COUNT(*) FROM kenmerk_waarden WHERE kenmerk_id = 321"},
    {"an active user with rights", "SELECT COUNT(*) FROM Gebruikers u WHERE DatumEind IS NULL AND EXISTS "
                                   "(SELECT 1 FROM GebruikerRechten r WHERE r.GebruikerId = u.Id)"},
    {"a user who left", "SELECT COUNT(*) FROM Gebruikers WHERE DatumEind IS NOT NULL"},
    {"a trusted key-file certificate", "SELECT COUNT(*) FROM Certificaat WHERE betrouwbaar = -1 AND is_keyfile = -1"},
    {"a certificate that is not a trusted key file",
     "SELECT COUNT(*) FROM Certificaat WHERE betrouwbaar = 0 OR is_keyfile = 0"},
    {"settings per employer with the year in their folders",
     "SELECT COUNT(*) FROM Instellingen WHERE loonstrokendir LIKE '%2023%2023%'"},
    {"parameters", "SELECT COUNT(*) FROM dbparams WHERE param_cd = 'la_verstuur_wijze' AND param_value = '3'"},
    {"a year-bound parameter", "SELECT COUNT(*) FROM dbparams WHERE param_cd = 'convversie'"},
    {"a collective-agreement fund version before 2023 that is the fund's last",
     "SELECT COUNT(*) FROM SS_CAOFondsen f WHERE IngangsDatum < '2023-01-01' AND CAOFondsVersie = "
     "(SELECT MAX(CAOFondsVersie) FROM SS_CAOFondsen g WHERE g.CAOFondsNr = f.CAOFondsNr)"},
    {"a collective-agreement fund version from 2023 on", "SELECT COUNT(*) FROM SS_CAOFondsen "
                                                         "WHERE IngangsDatum >= '2023-01-01'"},
    {"synchronisation stamps", "SELECT COUNT(*) FROM SS_CAOFondsen WHERE source_sync_ts IS NOT NULL"},
    {"a checked collective-agreement fund", "SELECT COUNT(*) FROM CAOFondsenGecontroleerd"},
    {"monthly-declaration settings of declarant 1",
     "SELECT COUNT(*) FROM MaandAangifteInstellingen WHERE Aangeversnummer = 1 AND ws_gebruiker <> ''"},
    {"a monthly declaration", "SELECT COUNT(*) FROM MaandAangifteCollectief"},
    {"last year's work-related costs", "SELECT COUNT(*) FROM WerkkostenVorigJaar"},
    {"an account per department", "SELECT COUNT(*) FROM RekeningenWG WHERE afdelingsnummer > 0"},
    {"an account per employee", "SELECT COUNT(*) FROM RekeningenWN"},
};

// Each query counts the rows that break a rule of the administration; there must be none.
const Case Consistent2023[] = {
    {"an employer without exactly one current version",
     "SELECT COUNT(*) FROM (SELECT Werkgeversnummer FROM Werkgever GROUP BY Werkgeversnummer "
     "HAVING SUM(Ingangsdatum = '9999-12-31') <> 1 OR COUNT(*) < 2)"},
    {"an employee without exactly one current version",
     "SELECT COUNT(*) FROM (SELECT 1 FROM Werknemersgegevens GROUP BY Werkgeversnummer, Werknemersnummer "
     "HAVING SUM(Ingangsdatum = '9999-12-31' AND Hersteldatum = '9999-12-31') <> 1)"},
    {"an employee whose employer is missing",
     "SELECT COUNT(*) FROM Werknemersgegevens e WHERE NOT EXISTS (SELECT 1 FROM Werkgever w "
     "WHERE w.Werkgeversnummer = e.Werkgeversnummer)"},
    {"an employee number used by two employers",
     "SELECT COUNT(*) FROM (SELECT Werknemersnummer FROM Werknemersgegevens GROUP BY Werknemersnummer "
     "HAVING COUNT(DISTINCT Werkgeversnummer) > 1)"},
    {"a tax line naming a wage component its employer does not have",
     "SELECT COUNT(*) FROM HeffingsRegels h WHERE NOT EXISTS (SELECT 1 FROM Looncomponenten l "
     "WHERE l.Werkgeversnummer = h.Werkgeversnummer AND l.KolomnummerLC = h.Kolomnummer "
     "AND l.LooncomponentnummerLC = h.Looncomponentnummer)"},
    {"a current fund without its two wage components",
     "SELECT COUNT(*) FROM SociaalFondsWG f WHERE Werkgeversnummer > 0 AND Ingangsdatum = '9999-12-31' AND "
     "(SELECT COUNT(*) FROM Looncomponenten l WHERE l.Werkgeversnummer = f.Werkgeversnummer "
     "AND l.FondsnummerLC = f.Fondsnummer AND substr(l.OmschrijvingLC, 13, 31) = substr(f.Omschrijving, 1, 31)) <> 2"},
    {"a fund naming wage components it does not have",
     "SELECT COUNT(*) FROM SociaalFondsWG f WHERE Werkgeversnummer > 0 AND NOT (EXISTS (SELECT 1 FROM "
     "Looncomponenten l WHERE l.Werkgeversnummer = f.Werkgeversnummer AND l.KolomnummerLC = f.WGBoekenInKolom "
     "AND l.LooncomponentnummerLC = f.LooncomponentnummerWG AND l.FondsnummerLC = f.Fondsnummer) AND EXISTS "
     "(SELECT 1 FROM Looncomponenten l WHERE l.Werkgeversnummer = f.Werkgeversnummer "
     "AND l.KolomnummerLC = f.WNBoekenInKolom AND l.LooncomponentnummerLC = f.LooncomponentnummerWN "
     "AND l.FondsnummerLC = f.Fondsnummer))"},
    {"an employer without the general set",
     "SELECT COUNT(*) FROM (SELECT DISTINCT Werkgeversnummer FROM Werkgever) w WHERE (SELECT COUNT(*) FROM "
     "Looncomponenten l JOIN Looncomponenten g ON g.Werkgeversnummer = 0 AND g.KolomnummerLC = l.KolomnummerLC "
     "AND g.LooncomponentnummerLC = l.LooncomponentnummerLC WHERE l.Werkgeversnummer = w.Werkgeversnummer) <> "
     "(SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer = 0)"},
    {"a booking whose wage sum differs from its gross wage",
     "SELECT COUNT(*) FROM Boekingsgegevens b WHERE abs(BrutoLoon - (SELECT SUM(KolomBedrag) FROM BoekingsKolommen k "
     "WHERE k.Werkgeversnummer = b.Werkgeversnummer AND k.Werknemersnummer = b.Werknemersnummer "
     "AND k.Boekingsdatum = b.Boekingsdatum AND k.KolomBoeking = 14)) > 0.00001"},
    {"a year's holiday accrual in the cumulative totals that the tax data do not show",
     "SELECT COUNT(*) FROM Cumulatieven c WHERE Periode = (SELECT MAX(Periode) FROM Cumulatieven d "
     "WHERE d.Werknemersnummer = c.Werknemersnummer) AND (abs(CumOpbouwVakantiedagen - (SELECT SUM("
     "OpbouwVakantieDagen) FROM HeffingsGegevens h WHERE h.Werknemersnummer = c.Werknemersnummer)) > 0.00001 OR "
     "abs(CumOpnameVakantiedagen - (SELECT SUM(OpnameVakantieDagen) FROM HeffingsGegevens h WHERE "
     "h.Werknemersnummer = c.Werknemersnummer AND h.Ingangsdatum = h.Hersteldatum)) > 0.00001)"},
    {"a booking after the employee left",
     "SELECT COUNT(*) FROM Boekingsgegevens b JOIN Werknemersgegevens e ON e.Werknemersnummer = b.Werknemersnummer "
     "AND e.Ingangsdatum = '9999-12-31' WHERE e.DatumUitDienst BETWEEN '2000-01-01' AND '2023-12-31' "
     "AND b.TijdvakBegin > e.DatumUitDienst"},
    {"a payroll row of an employee all of whose rows are deleted",
     "SELECT COUNT(*) FROM HeffingsGegevens h WHERE NOT EXISTS (SELECT 1 FROM Werknemersgegevens e "
     "WHERE e.Werknemersnummer = h.Werknemersnummer AND e.Deleted = 0)"},
    {"a counter behind the highest employee number",
     "SELECT COUNT(*) WHERE (SELECT MAX(Nummer) FROM Autonummer_Werknemersgegevens) <> "
     "(SELECT MAX(Werknemersnummer) FROM Werknemersgegevens)"},
};

// Unlike their counterparts for 2023, the queries on wage components and social funds do not
// filter on Werkgeversnummer = 0. They can do without it because Consistent2024 demands that these
// two tables hold no row of another employer number. If that demand is ever dropped, the filter
// has to be added here, or an employer's own rows could satisfy the entries for the general set.
const Case Present2024[] = {
    {"a system component of the general set", "SELECT COUNT(*) FROM Looncomponenten WHERE SystemLC = -1"},
    {"a non-system component of the general set", "SELECT COUNT(*) FROM Looncomponenten WHERE SystemLC = 0"},
    {"the zero set of social funds", "SELECT COUNT(*) FROM SociaalFondsWG"},
    {"pension schemes", "SELECT COUNT(*) FROM Pensioenfondsen"},
    {"parameters", "SELECT COUNT(*) FROM dbparams"},
    {"the administrator", "SELECT COUNT(*) FROM Gebruikers WHERE Naam = 'beheerder'"},
};

// Each query counts rows that must not exist, so a plain COUNT(*) on a table, as for employers and
// employees, requires that table to be empty. In the entry for the zero-set fund the conditions
// are joined with OR, so one departing column is enough to count a row. The two component numbers
// are tested with IS NOT NULL, because NULL is the expected value there and a comparison with <>
// would never be true against it.
const Case Consistent2024[] = {
    {"an employer", "SELECT COUNT(*) FROM Werkgever"},
    {"an employee", "SELECT COUNT(*) FROM Werknemersgegevens"},
    {"a wage component outside the general set", "SELECT COUNT(*) FROM Looncomponenten WHERE Werkgeversnummer <> 0"},
    {"a zero-set fund that is not as shipped",
     "SELECT COUNT(*) FROM SociaalFondsWG WHERE Werkgeversnummer <> 0 OR Ingangsdatum <> '9999-12-31' "
     "OR FondsActief <> 0 OR WGBoekenInKolom <> 0 OR LooncomponentnummerWG IS NOT NULL "
     "OR LooncomponentnummerWN IS NOT NULL"},
    {"a collective-agreement fund (the conversion brings them)", "SELECT COUNT(*) FROM SS_CAOFondsen"},
};

// Runs the whole list against one database file. With present set, each query has to count at
// least one row; without it, each has to count none. The checks are EXPECT and not ASSERT, so the
// loop goes on after a failure and one run reports each case that is wrong, not just the first.
void expectCounts(const std::filesystem::path& file, std::span<const Case> cases, bool present)
{
    const DemoProbe probe(file);
    for (const Case& c : cases) {
        // Only zero or more than zero matters, because the number is not always a number of cases.
        // A self-join counts pairs: three employers whose different LB numbers share the first
        // nine characters give the pairs 1-2, 1-3 and 2-3, so 3. Grouped queries count groups
        // instead of rows. Do not tighten a check to an exact number without looking at how its
        // query counts.
        const long long rows = probe.count(c.sql);
        if (present)
            EXPECT_GT(rows, 0) << file.filename() << " lacks " << c.what;
        else
            EXPECT_EQ(rows, 0) << file.filename() << " has " << c.what;
    }
}

// Returns the different values in the first column of the query's result; further columns are
// ignored. Duplicates collapse in the set, so size() is the number of different values and count()
// is a membership test. Values are compared as text, so two queries can be matched only if they
// write the same value in the same way: "5" and "05" would be two values.
std::set<std::string> column(const std::filesystem::path& file, const std::string& sql)
{
    std::set<std::string> values;
    // The probe is a temporary inside the loop header. Before C++23 it is destroyed before the
    // first pass through the body, and only the object that rows returns is kept alive for the
    // loop. This form therefore relies on rows returning a result that does not refer back to the
    // probe. The at call throws if a row has no columns, where an index would read out of bounds.
    for (const auto& row : DemoProbe(file).rows(sql))
        values.insert(row.at(0));
    return values;
}

} // namespace

// To guard a further case of the conversion, add an entry to Present2023. Demo data that no longer
// produce a listed case fail here, so a change of the generator cannot silently take away the
// input that a case depends on.
TEST(DemoContent, LastYearHoldsTheCasesTheConversionHandles)
{
    expectCounts(sharedDemo().old, Present2023, true);
}

// Several of these rules count versions with a sum over a comparison, which SQLite evaluates to 1
// or 0. An employer with versions starting 2022-01-01 and 9999-12-31 gives a sum of 1 and two
// rows, so it passes; two rows dated 9999-12-31 give 2 and are counted as a breach. Amounts are
// compared with a margin of 0.00001, because sums of floating-point values need not match to the
// last bit.
TEST(DemoContent, LastYearsTablesAgreeWithEachOther)
{
    // Two rules are stricter or odder than their labels suggest. The employee counter has to equal
    // the highest employee number, so a counter that is ahead fails as well as one that is behind.
    // A fund's wage components are recognised by text: OmschrijvingLC from its 13th character must
    // equal the start of the fund's Omschrijving, over at most 31 characters, so the first twelve
    // characters are free to differ between the two components.
    expectCounts(sharedDemo().old, Consistent2023, false);
}

// The two lists need each other. The second one asks only for absent rows, which tables without
// any rows would satisfy; the first shows that the shipped wage components, funds, pension
// schemes, parameters and administrator are really there.
TEST(DemoContent, ThisYearIsANewEditionWithoutEmployers)
{
    expectCounts(sharedDemo().current, Present2024, true);
    expectCounts(sharedDemo().current, Consistent2024, false);
}

// Checks that two sets are equal in two steps: each listed pair must be in the database, and the
// database must not hold more pairs than the list. Adding or removing a system component in the
// demo data therefore means changing this table too.
TEST(DemoContent, ThisYearsGeneralSetHoldsTheFixedSystemComponents)
{
    // Column and numbers that the conversion keeps unchanged for every employer.
    const std::pair<int, std::vector<int>> fixed[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21}},
        {4, {2, 3, 4, 5, 6}},
        {7, {2, 3, 4, 5, 6, 7, 9, 10}},
        {15, {1, 2}},
        {16, {1}},
        {18, {1, 2, 4, 5}},
    };
    // Column and number are joined into one text key, in the same form that the loop below builds
    // with std::to_string, for example "3/11". The slash keeps the pairs apart: without it, column
    // 1 with number 12 and column 11 with number 2 would both read "112".
    const auto system = column(sharedDemo().current, "SELECT KolomnummerLC || '/' || LooncomponentnummerLC "
                                                     "FROM Looncomponenten WHERE SystemLC = -1");
    // Counted along with the loop so that the table stays the only place to edit. With the present
    // lists it ends at 12 + 19 + 5 + 8 + 2 + 1 + 4 = 51.
    std::size_t expected = 0;
    for (const auto& [kolom, nummers] : fixed)
        for (const int nummer : nummers) {
            ++expected;
            EXPECT_TRUE(system.count(std::to_string(kolom) + "/" + std::to_string(nummer))) << kolom << "/" << nummer;
        }
    // The loop finds only missing components. A system component that the list does not name shows
    // up here, as a size above the expected count.
    EXPECT_EQ(system.size(), expected);
}

// The lookup values come from different databases, so no single query compares them; each side is
// read into a set of texts and matched here. Sectors must all be known, whereas for pension
// schemes and funds both outcomes have to occur, so that the data hold a match as well as a miss.
TEST(DemoContent, TheLookupsOfThisYearMeetLastYearsData)
{
    const auto& demo = sharedDemo();
    const auto sectorsUsed = column(demo.old, "SELECT DISTINCT SectorCd FROM Werkgever");
    const auto sectorsKnown = column(demo.constants, "SELECT SectorCode FROM SectorpremiePercentages");
    for (const std::string& sector : sectorsUsed)
        EXPECT_TRUE(sectorsKnown.count(sector)) << "sector " << sector;

    // Some pension schemes carry over, one has ended.
    const auto schemesUsed = column(demo.old, "SELECT PAPensioenfonds_id FROM Werkgever WHERE PAPensioenfonds_id > 0 "
                                              "UNION SELECT PAPensioenfonds_id FROM Werknemersgegevens "
                                              "WHERE PAPensioenfonds_id > 0");
    const auto schemesKnown = column(demo.current, "SELECT Pensioenfonds_id FROM Pensioenfondsen");
    int known = 0;
    int ended = 0;
    // Both branches are int variables, so the conditional yields the variable itself and the
    // increment lands on the chosen counter. If last year used schemes 4 and 9 and this year lists
    // only 4, known and ended both become 1. The UNION has already merged schemes used by
    // employers and by employees, so each scheme is counted once.
    for (const std::string& scheme : schemesUsed)
        ++(schemesKnown.count(scheme) ? known : ended);
    EXPECT_GT(known, 0);
    EXPECT_GT(ended, 0);

    // Funds that the zero set of this year already has, and one it lacks.
    const auto funds2023 = column(demo.old, "SELECT DISTINCT Omschrijving FROM SociaalFondsWG "
                                            "WHERE Werkgeversnummer > 0 AND Ingangsdatum = '9999-12-31'");
    // Funds are matched on their full description and not on their number, so a difference in
    // spelling or spacing makes a fund unmatched. No filter on the employer number is needed,
    // because Consistent2024 allows only zero-set rows in this table.
    const auto funds2024 = column(demo.current, "SELECT Omschrijving FROM SociaalFondsWG");
    int matched = 0;
    int unmatched = 0;
    for (const std::string& fund : funds2023)
        ++(funds2024.count(fund) ? matched : unmatched);
    EXPECT_GT(matched, 0);
    EXPECT_GT(unmatched, 0);
}

TEST(DemoContent, TrustedKeyFilesAreBesideLastYearsDatabaseExceptOne)
{
    // The folder is derived from the location of the database, so it follows the demo files
    // wherever they are written.
    const auto folder = sharedDemo().old.parent_path() / "Certificaten";
    int present = 0;
    int missing = 0;
    // Uses the same condition as the entry for a trusted key-file certificate in Present2023;
    // other certificates are left out and may lack a file without affecting the counts. The value
    // of bestand must be a relative name: with an absolute path on its right, the / operator of
    // std::filesystem drops the folder.
    for (const auto& row : DemoProbe(sharedDemo().old)
                               .rows("SELECT bestand FROM Certificaat WHERE betrouwbaar = -1 "
                                     "AND is_keyfile = -1"))
        ++(std::filesystem::exists(folder / row.at(0)) ? present : missing);
    EXPECT_GT(present, 0);
    // A certificate row whose file is absent has to remain in the demo data. Creating files for
    // all rows would make this fail.
    EXPECT_GT(missing, 0);
}
