/*
 * Carries the social funds over in two passes. The first adds general fund rows under employer 0
 * and stores their new numbers in the run state's fund list. The second copies the newest row of
 * each fund an employer chose, using those numbers, and adds an employer and an employee wage
 * component for it. The passes cannot be swapped, since a fund without a new number is refused in
 * the second. Old and new component numbers go into the map that the wage component step also
 * fills, and new ones continue after what the component table holds at that moment.
 */
#include "wagecomponents/ConvertSociaalFondsWG.h"

#include "db/ConnectDatabase.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "employers/ConversieAfgebroken.h"
#include "employers/Pensioenfondsen.h"
#include "employers/SelectieTekst.h"
#include "wagecomponents/ConvertLooncomponenten.h"
#include "wagecomponents/Waardecontroles.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pxl::wagecomponents {

namespace {

// The descending order puts the newest row first, and the step reads no further than that one.
const char* const NieuwsteRijSql = "SELECT *   FROM SociaalFondsWG  WHERE Fondsnummer = :FondsNr   AND "
                                   "Werkgeversnummer = :WGNr \r\nORDER By Ingangsdatum DESC";

// Runs an operation of the step and puts its name in front of a message that passes.
template <class Operation> auto benoemd(const char* naam, Operation operation)
{
    // Nested calls put their names one after another: a failing search during the first pass
    // arrives as "TfrmMain.SociaalFondsNulsetToevoegen: TfrmMain.GetNewSFNummer: " followed by the
    // cause. The original exception type is lost; what passes is a runtime_error.
    try {
        return operation();
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("TfrmMain.") + naam + ": " + error.what());
    }
}

// A copy by name that must not lose a column of last year's row.
db::RowCopier volledigeKopie(db::RowSource& bron, db::RowSource& doel, const std::string& tabel)
{
    db::RowCopier copier(bron, doel);
    // Checked before anything is copied. A column that exists in the source but not in the target
    // stops the step, and the message names the first such column. Columns that only the target
    // has are let through.
    if (!copier.unmatchedSourceColumns().empty())
        throw db::DbError("Field '" + copier.unmatchedSourceColumns().front() + "' not found in table \"" + tabel +
                          "\"");
    return copier;
}

// Keeps both target tables open during the two passes and reuses its prepared queries, which are
// closed after each use so that the next fund can set new parameters.
class SociaalFondsConversie {
  public:
    explicit SociaalFondsConversie(run::Conversion& conversion)
        : m_conversion(conversion), m_state(conversion.state), m_fondsen(conversion.newConn, "SociaalFondsWG"),
          m_looncomponenten(conversion.newConn, "Looncomponenten"),
          m_nieuwSF(conversion.newConn, "SELECT Fondsnummer   FROM SociaalFondsWG  WHERE Omschrijving = :Oms    AND "
                                        "Werkgeversnummer = :WGNr "),
          m_nieuwsteRij(conversion.oldConn, NieuwsteRijSql), m_pensioenfondsen(conversion.newConn),
          m_eersteVrij(conversion.newConn),
          m_fondsLooncomponenten(
              conversion.oldConn,
              "SELECT *   FROM Looncomponenten WHERE Werkgeversnummer = :WGNr    AND FondsnummerLC = "
              ":FondsNr    AND MID(OmschrijvingLC, 13, 31) = :Oms  ORDER BY OmschrijvingLC")
    {
    }

    void run()
    {
        // Emptying comes before the first pass, so that its search by description and its highest
        // number do not see the old rows.
        if (m_state.Overschrijven)
            db::LeegTabel(m_conversion.newConn, "SociaalFondsWG", m_state, m_conversion.interaction);
        controleerSocialeFondsen(m_conversion.oldConn);
        m_fondsen.open();
        m_looncomponenten.open();
        // Fills the fund numbers that SociaalFondsToevoegen needs for each employer below.
        benoemd("SociaalFondsNulsetToevoegen", [&] { SociaalFondsNulsetToevoegen(); });
        db::Query werkgevers(m_conversion.oldConn,
                             "SELECT distinct Werkgeversnummer  FROM werkgever  ORDER BY werkgeversnummer");
        werkgevers.open();
        const db::Field nummer = werkgevers.field("Werkgeversnummer");
        for (; !werkgevers.eof(); werkgevers.next())
            if (m_state.IsGeselecteerd(nummer.asInteger(), -1))
                benoemd("SociaalFondsToevoegen", [&] { SociaalFondsToevoegen(nummer.asInteger()); });
        m_looncomponenten.close();
        m_fondsen.close();
    }

private:
    // The 2024 number of the first fund of the employer with that description, or -1.
    int GetNewSFNummer(int werkgeversnummer, const std::string& omschrijving)
    {
        // Looks in the working copy, so it also serves to find general rows that this run has
        // posted itself.
        return benoemd("GetNewSFNummer", [&] {
            m_nieuwSF.param("Oms").setString(omschrijving);
            m_nieuwSF.param("WGNr").setInteger(werkgeversnummer);
            m_nieuwSF.open();
            const int nummer = m_nieuwSF.eof() ? -1 : m_nieuwSF.field(0).asInteger();
            m_nieuwSF.close();
            return nummer;
        });
    }

    // Goes through the rows of each chosen 2023 fund. A description already present under employer
    // 0 is reused; otherwise a row with the next number is added. Either way the fund list is
    // updated at once.
    void SociaalFondsNulsetToevoegen()
    {
        if (m_state.Annuleren)
            return;
        db::Query maximum(m_conversion.newConn,
                          "SELECT MAX(FondsNummer)  FROM SociaalFondsWG WHERE Werkgeversnummer = 0");
        maximum.open();
        // MAX gives null when employer 0 has no funds, and numbering then starts at 1. With a
        // highest number of 57 the first new fund gets 58.
        int volgende = maximum.eof() || maximum.field(0).isNull() ? 1 : maximum.field(0).asInteger() + 1;
        maximum.close();

        // The numbers are collected first and the query is closed before the rows of each fund are
        // read.
        std::vector<int> fondsnummers;
        db::Query fondsen(m_conversion.oldConn, "SELECT DISTINCT Fondsnummer   FROM SociaalFondsWG  ORDER BY "
                                                "Fondsnummer ");
        for (fondsen.open(); !fondsen.eof(); fondsen.next())
            fondsnummers.push_back(fondsen.field(0).asInteger());
        fondsen.close();

        // When several employers have the fund, the rows of the one with the highest employer
        // number are taken, newest first. Descriptions that occur only with other employers do not
        // get a general row from this.
        db::Query rijen(m_conversion.oldConn,
                        "SELECT *   FROM SociaalFondsWG AS SF WHERE SF.Fondsnummer = :FondsNr    AND "
                        "SF.Werkgeversnummer IN  (SELECT MAX(SF2.Werkgeversnummer)     FROM SociaalFondsWG AS SF2   "
                        "WHERE SF2.Fondsnummer = SF.Fondsnummer )\r\nORDER BY Ingangsdatum DESC");
        for (const int fonds : fondsnummers) {
            // No employer selected the fund: none of its rows is looked at.
            if (!m_state.ShouldConvertSF(0, fonds))
                continue;
            rijen.param("FondsNr").setInteger(fonds);
            // Each row, newest first, gives every record of the fund its number, so the records keep the number
            // of the last row visited, the oldest: all employers that chose the 2023 fund share one 2024 fund,
            // whatever description their own rows carry.
            for (rijen.open(); !rijen.eof(); rijen.next()) {
                const int bestaand = GetNewSFNummer(0, rijen.field("Omschrijving").asString());
                if (bestaand != -1) {
                    m_state.UpdateSociaalFondsLijst(fonds, bestaand);
                    continue;
                }
                // Suppose the next number is 58 and a fund has a newest row A and an older row B,
                // both with unknown descriptions. A is added as 58 and B as 59, the records end at
                // 59, and the next fund starts at 60. Had B carried the description of A, the
                // search would have found 58 and added nothing.
                voegNulsetRijToe(rijen, fonds, volgende);
                m_state.UpdateSociaalFondsLijst(fonds, volgende);
                ++volgende;
            }
            rijen.close();
        }
    }

    // Adds one general row. The copy fills the columns from last year's row, and the lines after
    // it replace what must differ, so they have to stay below the copy.
    void voegNulsetRijToe(db::Query& rij, int fonds, int nummer)
    {
        m_conversion.status("Overnemen nulset sociale fondsen van fondsnummer " + std::to_string(fonds));
        m_fondsen.append();
        volledigeKopie(rij, m_fondsen, "SociaalFondsWG").copy(rij, m_fondsen);
        m_fondsen.field("Werkgeversnummer").setInteger(0);
        m_fondsen.field("Ingangsdatum").setDateTime(db::MaxDatum);
        m_fondsen.field("FondsNummer").setInteger(nummer);
        m_fondsen.field("FondsActief").setBoolean(false);
        m_fondsen.field("WGBoekenInKolom").setInteger(0);
        pensioenfondsRegel();
        // Component numbers are handed out per employer in voegFondsToe, so last year's numbers
        // mean nothing in a general row.
        m_fondsen.field("LooncomponentNummerWG").clear();
        m_fondsen.field("LooncomponentNummerWN").clear();
        m_fondsen.post();
    }

    // A pension fund that the 2024 database does not know is replaced by none (-1).
    void pensioenfondsRegel()
    {
        // Works on the row being appended: call it after the copy, which brings in the old id, and
        // before the post. A null id stays null.
        db::Field id = m_fondsen.field("Pensioenfonds_id");
        if (id.isNull())
            return;
        const int waarde = id.asInteger();
        if (employers::BestaandPensioenfondsIdOfMinEen(m_pensioenfondsen, waarde) != waarde)
            id.setInteger(-1);
    }

    // Carries over the funds of one employer. The argument is the 2023 number, which the source
    // queries and the fund list use; the rows written get the new number.
    void SociaalFondsToevoegen(int werkgeversnummer)
    {
        if (m_state.Annuleren)
            return;
        const int nieuwWerkgeversnummer = m_state.GetNewWGNummer(werkgeversnummer);
        std::vector<int> fondsnummers;
        db::Query fondsen(m_conversion.oldConn, "SELECT DISTINCT Fondsnummer   FROM SociaalFondsWG  WHERE "
                                                "Werkgeversnummer = :WGNr  ORDER BY Fondsnummer ");
        fondsen.param("WGNr").setInteger(werkgeversnummer);
        for (fondsen.open(); !fondsen.eof(); fondsen.next())
            fondsnummers.push_back(fondsen.field(0).asInteger());
        fondsen.close();

        for (const int fonds : fondsnummers) {
            // The query stays open while voegFondsToe works, because that method copies from its
            // current row.
            m_nieuwsteRij.param("FondsNr").setInteger(fonds);
            m_nieuwsteRij.param("WGNr").setInteger(werkgeversnummer);
            m_nieuwsteRij.open();
            if (!m_nieuwsteRij.eof())
                voegFondsToe(werkgeversnummer, nieuwWerkgeversnummer, fonds);
            m_nieuwsteRij.close();
        }
    }

    // Adds the employer's fund row and its two components. The fund row is prepared first but
    // posted last, when the components are known to exist.
    void voegFondsToe(int werkgeversnummer, int nieuwWerkgeversnummer, int fonds)
    {
        // Can be null; it is not used until the test below has ruled that out.
        const run::TSociaalFonds* record = m_state.GetSociaalFonds(werkgeversnummer, fonds);
        if (!m_state.ShouldConvertSF(werkgeversnummer, fonds))
            return;
        const std::string omschrijving = m_nieuwsteRij.field("Omschrijving").asString();
        // The first pass gave this fund no number. The user is told and the loop goes on with the
        // next fund.
        if (record == nullptr || record->NieuwFondsnummer == -1) {
            m_conversion.interaction.showPlainMessage("Sociaal fonds " + omschrijving +
                                                      " kan niet geconverteerd worden.");
            return;
        }
        const int nieuwFonds = record->NieuwFondsnummer;
        // From here the row is pending: each normal way out of this method must post or cancel it.
        m_fondsen.append();
        m_conversion.status("Overnemen werkgever sociale fondsen van fondsnummer " + std::to_string(fonds));
        volledigeKopie(m_nieuwsteRij, m_fondsen, "SociaalFondsWG").copy(m_nieuwsteRij, m_fondsen);
        m_fondsen.field("Werkgeversnummer").setInteger(nieuwWerkgeversnummer);
        m_fondsen.field("FondsNummer").setInteger(nieuwFonds);
        // The employer part goes to column 0 whatever last year's row says; lc.kolomWG below has
        // to be the same column.
        m_fondsen.field("WGBoekenInKolom").setInteger(0);
        pensioenfondsRegel();

        FondsLooncomponenten lc;
        lc.werkgeversnummer = werkgeversnummer;
        lc.nieuwWerkgeversnummer = nieuwWerkgeversnummer;
        lc.fonds = fonds;
        lc.nieuwFonds = nieuwFonds;
        lc.kolomWG = 0;
        // Read from the copied row, so the employee part keeps the column it had last year.
        lc.kolomWN = m_fondsen.field("WNBoekenInKolom").asInteger();
        lc.nummerWG = benoemd("GetEersteVrijeLooncomponentNummer",
                              [&] { return m_eersteVrij(nieuwWerkgeversnummer, lc.kolomWG); });
        lc.nummerWN = benoemd("GetEersteVrijeLooncomponentNummer",
                              [&] { return m_eersteVrij(nieuwWerkgeversnummer, lc.kolomWN); });
        // Both numbers were asked for before either component was added. If both parts go to
        // column 0 and its highest number is 12, both answers are 13, so the employee part moves
        // to 14. In different columns the numbers do not clash.
        if (lc.kolomWG == lc.kolomWN)
            ++lc.nummerWN;
        // The fund row refers to its components by these numbers, and the same two are passed on
        // to the copies made below.
        m_fondsen.field("LooncomponentnummerWG").setInteger(lc.nummerWG);
        m_fondsen.field("LooncomponentnummerWN").setInteger(lc.nummerWN);

        if (benoemd("SociaalFondsLooncomponentenToevoegen",
                    [&] { return SociaalFondsLooncomponentenToevoegen(lc, omschrijving); })) {
            m_fondsen.post();
            return;
        }
        // A false result means no component was added, so dropping the pending row leaves nothing
        // of this fund behind for the employer. The numbers asked for are not used up, as the next
        // request looks at the table again.
        m_fondsen.cancel();
        m_conversion.interaction.showPlainMessage("Converteren van sociaal fonds " + omschrijving +
                                                  " is mislukt. U kunt deze sociaal fonds uit de lijst \"Beschikbare "
                                                  "sociale fondsen\" toevoegen.");
    }

    // Holds the 2023 numbers, which find the source rows and form the old side of the map, next to
    // the 2024 numbers for the new rows.
    struct FondsLooncomponenten {
        int werkgeversnummer = 0;
        int nieuwWerkgeversnummer = 0;
        int fonds = 0;
        int nieuwFonds = 0;
        int kolomWG = 0;
        int kolomWN = 0;
        int nummerWG = 0;
        int nummerWN = 0;
    };

    // Copies the fund's employer part and employee part (the first two of its wage components in order of
    // description; the one component twice when there is only one). False when the fund has none.
    bool SociaalFondsLooncomponentenToevoegen(const FondsLooncomponenten& lc, const std::string& omschrijving)
    {
        db::Query& bron = m_fondsLooncomponenten;
        bron.param("WGNr").setInteger(lc.werkgeversnummer);
        bron.param("FondsNr").setInteger(lc.fonds);
        // The components are matched on text: characters 13 to 43 of their description must equal
        // the first 31 characters of the fund's description. The first 12 characters do not count
        // for the match, but they do count for the sorting that decides which component comes
        // first.
        bron.param("Oms").setString(employers::tekens(omschrijving, 1, 31));
        bron.open();
        // Leaves before the first copy, which is what allows the caller to cancel the fund row
        // without having to remove components.
        if (bron.eof()) {
            bron.close();
            return false;
        }
        // Copies the row the query stands on, so the moves between the two calls decide which
        // component becomes which part.
        kopieerFondsLooncomponent(lc, lc.kolomWG, lc.nummerWG);
        bron.next();
        if (bron.eof()) {
            // One component only: the employee part is a second copy of it.
            bron.first();
        }
        kopieerFondsLooncomponent(lc, lc.kolomWN, lc.nummerWN);
        bron.close();
        return true;
    }

    // Reads the current row of the component query without moving it. The new employer, fund,
    // number and column are set after the copy, which would otherwise overwrite them.
    void kopieerFondsLooncomponent(const FondsLooncomponenten& lc, int kolom, int nummer)
    {
        db::Query& bron = m_fondsLooncomponenten;
        m_looncomponenten.append();
        volledigeKopie(bron, m_looncomponenten, "Looncomponenten").copy(bron, m_looncomponenten);
        m_looncomponenten.field("werkgeversnummer").setInteger(lc.nieuwWerkgeversnummer);
        m_looncomponenten.field("fondsnummerlc").setInteger(lc.nieuwFonds);
        m_looncomponenten.field("looncomponentnummerlc").setInteger(nummer);
        m_looncomponenten.field("kolomnummerlc").setInteger(kolom);
        m_looncomponenten.post();
        // The old side comes from the source row, the new side from the arguments. A fund with a
        // single component therefore gives two entries with the same old side: 0/20 could lead to
        // 0/13 as well as to 3/22.
        m_state.LooncomponentenVoorRekeningnummers.add(
            run::TLooncomponent(lc.werkgeversnummer, bron.field("KolomnummerLC").asInteger(),
                                bron.field("LooncomponentnummerLC").asInteger(), kolom, nummer));
    }

    run::Conversion& m_conversion;
    // The same run state as in m_conversion, so the numbers stored in the first pass are seen by
    // the second and by later steps.
    run::RunState& m_state;
    db::Table m_fondsen;
    db::Table m_looncomponenten;
    db::Query m_nieuwSF;
    db::Query m_nieuwsteRij;
    employers::PensioenfondsIds m_pensioenfondsen;
    EersteVrijeLooncomponentNummer m_eersteVrij;
    db::Query m_fondsLooncomponenten;
};

} // namespace

void ConvertSociaalFondsWG(run::Conversion& conversion)
{
    employers::converteer<SociaalFondsConversie>(conversion, "Sociaal Fonds WG converteren mislukt.",
                                                 "Sociaal Fondsen WG");
}

} // namespace pxl::wagecomponents
