/*
 * Supplies SQL texts in the Access dialect as fixed strings; no statement is run here. The two
 * public query functions each build one longer text, and the list takes in those same strings, so
 * a test of a query's rows and a test that walks the list see identical SQL. File-local helpers
 * hold the fragments used more than once. Each string, and the list, is a function-local static:
 * built at the first call, whichever function is called first, then shared by reference.
 */
#include "support/SystemStatements.h"

namespace pxl::test {

namespace {

// Appended to a whole-database probe, this narrows it to one employer. The leading space keeps
// WHERE apart from the table name even after a text that ends without a space; the probes in the
// list end with one of their own, so two stand there. :WGNr stays in the text as a parameter and
// needs a value before the statement can run.
const std::string& probe()
{
    static const std::string text = " WHERE werkgeversnummer = :WGNr ";
    return text;
}
// Both halves of the date condition in caoFondsenQuery() use this text, so >= and < split the
// dated rows at the same day, with none counted on both sides. The number signs belong to the
// text: they mark a date literal in Access SQL, where quotes would make it a string.
const std::string& cutOff()
{
    // Access reads such a literal month first. For 1 January both orders give the same day, but 1
    // March would have to be written #03/01/2023#.
    static const std::string text = "#01/01/2023#";
    return text;
}

} // namespace

// Selects the rows that start on or after the cut-off and, from the earlier rows, those holding
// the highest version of their fund. The maximum is taken over all rows of that CAOFondsNr, later
// ones included. With version 1 from 2021 and version 2 from 2022, only version 2 comes back. Add
// a version 3 from June 2023 and only version 3 does, through the first condition, because version
// 2 is no longer the maximum.
const std::string& caoFondsenQuery()
{
    // The alias CF2 lets the subquery compare its own rows with the fund of the outer row. The
    // chain of + compiles because cutOff() makes the left side a std::string from the first step;
    // two bare literals cannot be added. The pieces are joined as they stand, so the spaces at
    // their ends keep the SQL words apart.
    static const std::string text =
    "SELECT * FROM SS_CAOFondsen  WHERE (SS_CAOFondsen.IngangsDatum >= " + cutOff() + ")" +
    "    OR (SS_CAOFondsen.CAOFondsVersie IN ( " + "        SELECT MAX(CF2.CAOFondsVersie) " +
    "          FROM SS_CAOFondsen AS CF2 " + "         WHERE CF2.CAOFondsNr = SS_CAOFondsen.CAOFondsNr ) " +
    "           AND SS_CAOFondsen.IngangsDatum < " + cutOff() + ") ";
    return text;
}


// Finds employees whose payment row has a slot with account kind 3 and no IBAN. The four slots are
// joined by OR, so a row with several such slots is not repeated, and the result does not tell
// which slot it was. An IBAN stored as empty text is not NULL and does not count. Ingangsdatum and
// Hersteldatum must both equal :Ongeboekt. The inner joins drop a payment row that has no employee
// row with the same two dates or no employer row with the same Ingangsdatum.
const std::string& ibanReportQuery()
{
    // In Access SQL + gives NULL as soon as one side is NULL, so IIF turns missing initials or
    // prefixes into empty text to keep the rest of the name. Naam "Berg", Voorletters "A." and
    // Tussenvoegsels "van den" give "Berg, A. van den"; with Naam alone the result is "Berg," and
    // two spaces. The parentheses around the first join are needed because Access wants nested
    // joins bracketed.
    static const std::string text =
    "SELECT WG.Naam,        WN.Naam + ', ' + IIF(IsNull( WN.Voorletters), '', WN.Voorletters) + ' ' +            "
    "IIF( IsNull( WN.Tussenvoegsels), '', WN.Tussenvoegsels) as WNNaam   FROM (Uitbetalingswijze UW        "
    "INNER JOIN Werkgever WG        ON  UW.Werkgeversnummer = WG.Werkgeversnummer        AND UW.Ingangsdatum = "
    "WG.Ingangsdatum)        INNER JOIN Werknemersgegevens WN        ON   UW.Werkgeversnummer = "
    "WN.Werkgeversnummer        AND UW.Werknemersnummer = WN.Werknemersnummer        AND UW.Ingangsdatum = "
    "WN.Ingangsdatum        AND UW.Hersteldatum = WN.Hersteldatum  WHERE UW.Ingangsdatum = :Ongeboekt    AND "
    "UW.Hersteldatum = UW.Ingangsdatum    AND ((UW.RekeningSoortRekening1 = 3 AND UW.IBANRekening1 IS NULL)     "
    "OR (UW.RekeningSoortRekening2 = 3 AND UW.IBANRekening2 IS NULL)     OR (UW.RekeningSoortRekening3 = 3 AND "
    "UW.IBANRekening3 IS NULL)     OR (UW.RekeningSoortRekening4 = 3 AND UW.IBANRekening4 IS NULL)) ";
    return text;
}


// Groups the texts by subject, not as a script to run from top to bottom: the delete that empties
// Werknemersgegevens stands ahead of selects that read that table. Selects are mixed with inserts,
// updates and deletes, and many texts hold named parameters that need a value first. Texts that
// differ only in case or spacing are entries of their own, such as the two that start with
// DeelFondsCd.
const std::vector<std::string>& systemStatementTexts()
{
    // A comma ends a statement, while literals with no comma between them form one text, so a
    // forgotten comma merges two statements without a compile error. Some texts calculate:
    // MID(OmschrijvingLC, 13, 31) counts from 1 and takes characters 13 to 43, and the update of
    // Werknemersgegevens divides cents by 100, so 12345 gives 123.45. The join on k1 fetches the
    // full row with the highest kenmerk_waarde_id per kenmerk_id: of ids 4 and 9 for one
    // kenmerk_id, row 9.
    static const std::vector<std::string> texts = {
    // Overwrite guard probes, for the whole database and for one employer
    "SELECT TOP 1 id FROM MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM PA_MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM UPA_MaandAangifteCollectief ",
    "SELECT TOP 1 id FROM Eerstedagsmelding ",
    "SELECT TOP 1 PensioenOpgWerkgever_id FROM PensioenOpgWerkgever ",
    "SELECT TOP 1 Werkgeversnummer FROM JOGBVWerkgevers ",
    "SELECT TOP 1 id FROM MaandAangifteCollectief " + probe(),
    "SELECT TOP 1 id FROM PA_MaandAangifteCollectief " + probe(),
    "SELECT TOP 1 id FROM UPA_MaandAangifteCollectief " + probe(),
    "SELECT TOP 1 id FROM Eerstedagsmelding " + probe(),
    "SELECT TOP 1 PensioenOpgWerkgever_id FROM PensioenOpgWerkgever " + probe(),
    "SELECT TOP 1 Werkgeversnummer FROM JOGBVWerkgevers " + probe(),
    // Database preparation and parameters
    "select [Versie] from [Versie]",
    "delete from [Werknemersgegevens]",
    "SELECT * FROM DBParams ",
    // Employer and employee selection, employer investigation and restore
    "select distinct [Werkgeversnummer]   from [Werkgever]  order by [Werkgeversnummer]",
    "select [Werkgeversnummer], [NAAM]   from [Werkgever]  where [Werkgeversnummer] = 12 order by [Ingangsdatum] desc ",
    "SELECT max(werkgeversnummer) FROM werkgever",
    "SELECT loonbelastingnummer, naam  FROM werkgever  WHERE werkgeversnummer = 12 ORDER BY ingangsdatum DESC",
    "Delete from Werknemersgegevens where werkgeversnummer = 12",
    "Delete from kenmerk_waarden  where eigenaar_id1 = 12",
    "SELECT DISTINCT Werknemersnummer, Naam   FROM Werknemersgegevens  WHERE Werkgeversnummer = :WGNr    AND "
    "Deleted = 0  ORDER BY Werknemersnummer",
    "SELECT DISTINCT Werknemersnummer, Naam   FROM Werknemersgegevens  WHERE Werkgeversnummer = :WGNr    AND "
    "Deleted = 0  ORDER BY Naam",
    "SELECT NAAM, Tussenvoegsels, Voorletters, Werknemersnummer, DatumUitDienst   FROM [Werknemersgegevens]  WHERE "
    "[Werkgeversnummer] = :WGNr    AND [Werknemersnummer] = 7 ORDER BY [IngangsDatum] desc ",
    // Employer and employee conversion
    "SELECT WG.Werkgeversnummer, WG.Naam   FROM Werkgever WG  WHERE WG.Ingangsdatum IN        (SELECT "
    "MAX(WG2.Ingangsdatum)           FROM Werkgever WG2          WHERE WG.Werkgeversnummer = WG2.Werkgeversnummer)"
    "  ORDER BY WG.Naam ",
    "select * from [Werkgever] where [Werkgeversnummer] = 12 order by [Ingangsdatum] desc ",
    "SELECT * FROM SectorpremiePercentages  WHERE SectorCode = 4",
    "SELECT TOP 1 Pensioenfonds_id   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id ",
    "SELECT SUM(KolomBedrag) AS TotaalKolom14   FROM BoekingsKolommen  WHERE Werkgeversnummer = :Werkgeversnummer"
    "    AND KolomBoeking = 14    AND Boekingsdatum <> :OngeboektDatum ",
    "SELECT SUM(Bedrag) AS WerkkostenBedrag   FROM Werkkosten  WHERE Werkgeversnummer = :Werkgeversnummer ",
    " INSERT INTO WerkkostenVorigJaar    (Werkgeversnummer, AangifteTijdvak, WKRVrijeRuimteVorigJaar,     "
    "WKRBedragVorigJaar, WKREindheffingVorigJaar)  VALUES (:Werkgeversnummer, :AangifteTijdvak, "
    ":WKRVrijeRuimteVorigJaar,     :WKRBedragVorigJaar, :WKREindheffingVorigJaar) ",
    "select distinct [Werkgeversnummer] from [Werkgever] order by [Werkgeversnummer]",
    "select * from [Werknemersgegevens] where [Werkgeversnummer] = 12 order by [Werknemersnummer],[IngangsDatum] "
    "desc, [Hersteldatum] desc ",
    // Auto-number tables
    "SELECT MAX(Werkgeversnummer) AS MaxNummer   FROM Werkgever",
    "SELECT MAX(Nummer) AS MaxNummer   FROM Autonummer_Werkgever",
    " INSERT INTO Autonummer_Werkgever (GebruikerSessieId)  VALUES (:GebruikerSessieID) ",
    // Wage components and social funds
    "SELECT KolomnummerLC, LooncomponentnummerLC, OmschrijvingLC, PercentageLC   FROM Looncomponenten  WHERE "
    "Werkgeversnummer = 12 AND KolomnummerLC >= 0  AND LooncomponentnummerLC > 0  AND FondsnummerLC < 1    AND "
    "SystemLC <> -1  ORDER BY KolomnummerLC, LooncomponentnummerLC",
    "SELECT DISTINCT Fondsnummer, Omschrijving   FROM SociaalFondsWG WHERE Werkgeversnummer = 12",
    "DELETE   FROM LoonComponenten  WHERE (werkgeversnummer > 0) OR        (werkgeversnummer = 0 AND SystemLC <> -1)",
    "SELECT max(looncomponentnummerLC)   FROM looncomponenten  WHERE werkgeversnummer = :WGNr        AND "
    "KolomnummerLC = :KolomNr ",
    "SELECT distinct Werkgeversnummer  FROM werkgever  ORDER BY werkgeversnummer",
    "SELECT *   FROM looncomponenten  WHERE werkgeversnummer = 0",
    "SELECT *   FROM Looncomponenten  WHERE (KolomnummerLC >= 0)  AND (LooncomponentnummerLC > 0)    AND "
    "(FondsnummerLC < 1) AND (SystemLC <> -1)    AND werkgeversnummer = 12 ORDER BY KolomnummerLC, "
    "LooncomponentnummerLC",
    "SELECT Fondsnummer   FROM SociaalFondsWG  WHERE Omschrijving = :Oms    AND Werkgeversnummer = :WGNr ",
    "SELECT MAX(FondsNummer)  FROM SociaalFondsWG WHERE Werkgeversnummer = 0",
    "SELECT DISTINCT Fondsnummer   FROM SociaalFondsWG  ORDER BY Fondsnummer ",
    "SELECT *   FROM SociaalFondsWG AS SF WHERE SF.Fondsnummer = :FondsNr    AND SF.Werkgeversnummer IN  (SELECT "
    "MAX(SF2.Werkgeversnummer)     FROM SociaalFondsWG AS SF2   WHERE SF2.Fondsnummer = SF.Fondsnummer )\r\n"
    "ORDER BY Ingangsdatum DESC",
    "SELECT DISTINCT Fondsnummer   FROM SociaalFondsWG  WHERE Werkgeversnummer = :WGNr  ORDER BY Fondsnummer ",
    "SELECT *   FROM SociaalFondsWG  WHERE Fondsnummer = :FondsNr   AND Werkgeversnummer = :WGNr \r\n"
    "ORDER By Ingangsdatum DESC",
    "SELECT *   FROM Looncomponenten WHERE Werkgeversnummer = :WGNr    AND FondsnummerLC = :FondsNr    AND "
    "MID(OmschrijvingLC, 13, 31) = :Oms  ORDER BY OmschrijvingLC",
    // Tax lines
    "SELECT DeelFondsCd AS ProductKenmerk, FormulePensioengevendLoon,        ToetredingsLeeftijd, "
    "MomentVanToetreding, EindeOpbouwLeeftijd,        RegelingVariant   FROM Pensioenfondsen  WHERE "
    "Pensioenfonds_id = :id ",
    "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM Werknemersgegevens  ORDER by Werkgeversnummer, "
    "Werknemersnummer",
    "SELECT wn.Werknemersoort, wn.Loontijdvak, wn.SectorCd, wg.Naam,        wn.Naam + ', ' + IIF(IsNull( "
    "wn.Voorletters), '', wn.Voorletters) + ' ' +            IIF( IsNull( wn.Tussenvoegsels), '', wn.Tussenvoegsels)"
    " as WNNaam,        wn.CodeZvw, wn.CodeInvloedVpl, wn.PAPensioenfonds_id,        wg.EigenRisicodragerWGA, "
    "wg.EigenRisicodragerZWFlex   FROM Werknemersgegevens wn, Werkgever wg  WHERE wn.Werkgeversnummer = "
    "wg.Werkgeversnummer    AND wn.Werkgeversnummer = :WGNr    AND wn.Werknemersnummer = :WNNr ",
    "SELECT *   FROM HeffingsRegels WHERE (Werkgeversnummer = :WGNr)    AND (Werknemersnummer = :WNNr)    AND "
    "(Ingangsdatum = Hersteldatum)    AND (Heffingstype = 0)  ORDER by [Ingangsdatum] desc, [Kolomnummer], "
    "[Looncomponentnummer]",
    "SELECT *   FROM HeffingsGegevens WHERE (Werkgeversnummer = :WGNr)    AND (Werknemersnummer = :WNNr)    AND "
    "(Ingangsdatum = Hersteldatum)    AND (Heffingstype = 0)  ORDER by [Ingangsdatum] desc ",
    "SELECT DeelFondsCd AS ProductKenmerk,FormulePensioengevendLoon,        ToetredingsLeeftijd, "
    "MomentVanToetreding, EindeOpbouwLeeftijd,        RegelingVariant   FROM Pensioenfondsen  WHERE "
    "Pensioenfonds_id = :id ",
    "SELECT werknemersnummer, fondsnummer, MAX(deelname) AS maxdeelname   FROM heffingsregels WHERE "
    "werkgeversnummer = :WGNr   AND  fondsnummer > 0   AND  ingangsdatum = :ingangsdatum   AND  heffingstype = 0  "
    "GROUP BY werknemersnummer, fondsnummer ",
    "SELECT *    FROM SociaalFondsWG  WHERE SociaalFondsWG.Ingangsdatum IN       (SELECT MAX(Ingangsdatum) FROM "
    "SociaalFondsWG AS C          WHERE SociaalFondsWG.Werkgeversnummer = C.Werkgeversnummer           AND "
    "SociaalFondsWG.Fondsnummer = C.Fondsnummer)    AND SociaalFondsWG.Werkgeversnummer = :WGNr    AND "
    "SociaalFondsWG.Fondsnummer = :FondsNr ",
    // Generic table copy and the account tables
    "SELECT * FROM [Cumulatieven]",
    "SELECT * FROM [Cumulatieven] WHERE Boekingsdatum < :Ongeboekt ",
    "SELECT DISTINCT Werkgeversnummer   FROM [Werkgever]  ORDER BY Werkgeversnummer",
    "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM Werknemersgegevens  ORDER BY Werkgeversnummer, "
    "Werknemersnummer",
    "UPDATE Werknemersgegevens    SET StartVakantieGeld  = :StartVakantieGeldInCenten / 100,        "
    "JaarloonVorigJaar  = :JaarloonVorigJaarInCenten / 100,        StartVakantiedagen = "
    ":StartVakantiedagenInCenten / 100,        StartFeestdagen    = :StartFeestdagenInCenten / 100,        "
    "StartKortVerzuim   = :StartKortVerzuimInCenten / 100  WHERE Werkgeversnummer = 12   AND Werknemersnummer = "
    ":Werknemersnummer ",
    "SELECT DISTINCT werkgeversnummer, afdelingsnummer  FROM werknemersgegevens",
    "SELECT * FROM [RekeningenWG]",
    // Characteristic values
    "SELECT *   FROM Kenmerk_waarden  WHERE Boekdatum = :Boekdatum    AND Eigenaar_id1 <> 0    AND kenmerk_id <> "
    ":RedenEinde ",
    "SELECT k.*   FROM Kenmerk_waarden k        INNER JOIN (           SELECT kenmerk_id, MAX(kenmerk_waarde_id) AS "
    "MaxId             FROM kenmerk_waarden            WHERE Eigenaar_id1 = 0              AND Eigenaar_id2 = 0     "
    "         AND Boekdatum = :Boekdatum            GROUP BY kenmerk_id) k1        ON k1.Maxid = "
    "k.kenmerk_waarde_id ",
    "SELECT COUNT(*) AS aantal   FROM kenmerk_waarden  WHERE kenmerk_id = :kenmerk_id ",
    // Collective-agreement funds
    "SELECT TOP 1 CAOFondsId FROM SS_CAOFondsen",
    caoFondsenQuery(),
    "SELECT TOP 1 CAOFondsGecontroleerdId FROM CAOFondsenGecontroleerd",
    "SELECT * FROM CAOFondsenGecontroleerd",
    // Users, rights and certificates
    "SELECT Count(Id) As Aantal   FROM Gebruikers  WHERE Naam = :Naam",
    " INSERT INTO Gebruikers    ( Naam, Wachtwoord, DatumAanv )  VALUES ( :Naam, :Wachtwoord, :DatumAanv ) ",
    " UPDATE Gebruikers SET Wachtwoord = :Wachtwoord  WHERE Naam = :Naam",
    "SELECT * FROM Gebruikers  WHERE DatumEind IS NULL ",
    " SELECT @@Identity AS GebruikerId FROM Gebruikers ",
    "SELECT * FROM GebruikerRechten  WHERE GebruikerId = :GebruikerId ",
    " INSERT INTO GebruikerRechten    ( GebruikerId, Werkgeversnummer )  VALUES ( :GebruikerId, :Werkgeversnummer ) ",
    "SELECT * FROM Certificaat  WHERE betrouwbaar = True    AND is_keyfile = True",
    // Accrued holiday days
    "SELECT Id, DatumVerval, Wettelijk, VakantieDagen, VakantieUren, DatumOpbouw   FROM OpgebouwdeVakantieDagen  "
    "WHERE Werkgeversnummer = :WGNummer    AND Werknemersnummer = :WNNummer  ORDER BY DatumVerval, DatumOpbouw, "
    "Wettelijk ",
    "INSERT INTO OpgebouwdeVakantieDagen  ( Werkgeversnummer, Werknemersnummer, DatumOpbouw, Wettelijk, DatumVerval, "
    "VakantieDagen, VakantieUren)  VALUES (:Werkgeversnummer, :Werknemersnummer, :DatumOpbouw, :Wettelijk, "
    ":DatumVerval, :VakantieDagen, :VakantieUren) ",
    "DELETE FROM OpgebouwdeVakantieDagen  WHERE Werkgeversnummer = :WerkgeversNummer and Werknemersnummer = "
    ":Werknemersnummer",
    "SELECT distinct WN.Werkgeversnummer, WN.Werknemersnummer   FROM Werkgever WG, WerknemersGegevens WN  WHERE "
    "WG.Werkgeversnummer = WN.Werkgeversnummer    AND WG.RegelingVakantieDgnToepassen = True ",
    "SELECT WN.AfwijkendeVakantiedagenOpties, WN.DgnWettelijk, WN.DgnBovenWettelijk, WN.UrenWettelijk,        "
    "WN.UrenBovenWettelijk, WN.VervalTermijnJarenWettelijk, WN.VervalTermijnJarenBovenWettelijk,        "
    "HG.Deeltijdpercentage   FROM Werknemersgegevens WN        LEFT JOIN Heffingsgegevens HG        ON "
    "WN.Werkgeversnummer = HG.Werkgeversnummer        AND WN.Werknemersnummer = HG.Werknemersnummer        AND "
    "WN.Ingangsdatum = HG.Ingangsdatum        AND WN.Hersteldatum = HG.Hersteldatum  WHERE WN.Werkgeversnummer = "
    ":WGNummer    AND WN.Werknemersnummer = :WNNummer    AND HG.Heffingstype <> :Bijzonder  ORDER BY "
    "WN.Ingangsdatum desc, WN.HerstelDatum desc, HG.Heffingstype DESC ",
    "SELECT 0 as Id, Hersteldatum,        SUM(OpbouwVakantieDagen) as OpbouwVakantieDagen, SUM( OpbouwVakantieUren) "
    "as OpbouwVakantieUren,        SUM(OpnameVakantieDagen) as OpnameVakantieDagen, SUM( OpnameVakantieUren) as "
    "OpnameVakantieUren   FROM HeffingsGegevens  WHERE Werkgeversnummer = :WGNummer    AND Werknemersnummer = "
    ":WNNummer    AND HerstelDatum <= :HerstelDatum    AND HerstelDatum >= :JaarBegin  AND IngangsDatum <= "
    ":IngangsDatum  GROUP BY Hersteldatum  ORDER BY Hersteldatum ",
    // Monthly-declaration settings and the missing-IBAN report
    "SELECT postbus_gebruiker, ws_gebruiker, upa_ws_gebruiker, upa_tkp_ws_gebruiker,        upa_pgb_ws_gebruiker, "
    "upa_agh_ws_gebruiker, upa_azl_ws_gebruiker,        upa_cge_ws_gebruiker, upa_usag_ws_gebruiker,        "
    "digipoort_certificaat, upa_achmea_ws_gebruiker   FROM MaandAangifteInstellingen  WHERE Aangeversnummer = 1 ",
    ibanReportQuery(),
    };
    // The list is const and lives until the program ends, so callers may hold on to references
    // into it; a test that wants to change a text has to work on a copy.
    return texts;
}

} // namespace pxl::test
