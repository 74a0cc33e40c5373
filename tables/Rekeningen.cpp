/*
 * Copies one account table from the old database into the new one within a single transaction,
 * replacing employer, column and wage component numbers on the way. The departments that have
 * employees are read from the new database first, so the converted employee data must already be
 * there. A source row is appended only after it passes the selection, the lookup of its new
 * component and the department test. A failure leaves the transaction uncommitted and ends in
 * StapAfbreken.
 */
#include "tables/Rekeningen.h"

#include "db/ConnectDatabase.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "run/Conversion.h"
#include "tables/StapAfbreken.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace pxl::tables {

namespace {

// Packs the pair into one number, employer in the upper 32 bits and department in the lower:
// employer 3 and department 5 give 3 * 4294967296 + 5 = 12884901893. The casts to 32 bits come
// first because widening a negative department directly would set the upper bits and overwrite the
// employer.
std::uint64_t afdelingSleutel(int werkgeversnummer, int afdelingsnummer)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(werkgeversnummer)) << 32) |
           static_cast<std::uint32_t>(afdelingsnummer);
}

// The departments (2024 employer, department) in which converted employees work.
std::unordered_set<std::uint64_t> leesAfdelingen(db::Connection& workingCopy)
{
    db::Query query(workingCopy, "SELECT DISTINCT werkgeversnummer, afdelingsnummer  FROM werknemersgegevens");
    query.open();
    const db::Field werkgever = query.field("werkgeversnummer");
    const db::Field afdeling = query.field("afdelingsnummer");
    std::unordered_set<std::uint64_t> afdelingen;
    // Missing, zero and negative departments stay out; run() accepts such rows without consulting
    // the set.
    for (; !query.eof(); query.next())
        if (!afdeling.isNull() && afdeling.asInteger() > 0)
            afdelingen.insert(afdelingSleutel(werkgever.asInteger(), afdeling.asInteger()));
    query.close();
    return afdelingen;
}

class RekeningenKopie {
  public:
    RekeningenKopie(run::Conversion& conversion, const std::string& tabel)
        : m_conversion(conversion), m_tabel(tabel), m_doel(conversion.newConn, tabel),
          m_bron(conversion.oldConn, "SELECT * FROM [" + tabel + "]"),
          m_perAfdeling(db::equalsIgnoringCase(tabel, "RekeningenWG"))
    {
    }

    void run()
    {
        const run::RunState& state = m_conversion.state;
        const auto afdelingen = leesAfdelingen(m_conversion.newConn);
        m_doel.open();
        m_bron.open();
        const std::string aantal = std::to_string(m_bron.recordCount());
        const int werkgever = m_bron.fieldIndex("Werkgeversnummer");
        const int werknemer = werkgever >= 0 ? m_bron.fieldIndex("Werknemersnummer") : -1;
        // Without an employer column no row is taken, so these are only looked up with one.
        const int kolom = werkgever >= 0 ? m_bron.field("Kolomnummer").index() : -1;
        const int looncomponent = werkgever >= 0 ? m_bron.field("Looncomponentnummer").index() : -1;
        const int afdeling = werkgever >= 0 && m_perAfdeling ? m_bron.field("afdelingsnummer").index() : -1;
        int teller = 0;
        // Cancelling ends the loop without an exception, so the caller still commits the rows
        // appended so far.
        while (!m_bron.eof() && !state.Annuleren) {
            if (werkgever >= 0) {
                const int werkgeversnummer = m_bron.field(werkgever).asInteger();
                if (state.IsGeselecteerd(werkgeversnummer, werknemer >= 0 ? m_bron.field(werknemer).asInteger() : -1)) {
                    const run::NieuwLooncomponent nieuw = state.GetNewWGLooncomponentVoorRekeningnummers(
                        werkgeversnummer, m_bron.field(kolom).asInteger(), m_bron.field(looncomponent).asInteger());
                    const int afdelingsnummer = afdeling >= 0 ? m_bron.field(afdeling).asInteger() : 0;
                    // A row without a department (0 or lower) passes. Otherwise the key takes the
                    // new employer number, because the set was filled from converted data; the
                    // department number itself is not translated.
                    const bool afdelingBestaat =
                        afdelingsnummer <= 0 ||
                        afdelingen.count(afdelingSleutel(state.GetNewWGNummer(werkgeversnummer), afdelingsnummer));
                    if (nieuw.looncomponentnummer > 0 && afdelingBestaat)
                        kopieerRij(state.GetNewWGNummer(werkgeversnummer), nieuw);
                }
            }
            // Counts rows read, not rows copied, so the counter also moves on for rows that are
            // dropped.
            m_conversion.status("Kopiëren " + m_tabel + " (" + std::to_string(++teller) + " / " + aantal + ")");
            m_bron.next();
        }
        m_bron.close();
        m_doel.close();
    }

  private:
    void kopieerRij(int nieuwWerkgeversnummer, const run::NieuwLooncomponent& nieuw)
    {
        // Set up at the first row to be copied, so a column mismatch raises an error only when
        // there is something to copy.
        if (!m_kopieerder) {
            m_kopieerder.emplace(m_bron, m_doel);
            // A column of last year that this year's table lacks would lose its data.
            if (!m_kopieerder->unmatchedSourceColumns().empty())
                throw db::DbError("Field '" + m_kopieerder->unmatchedSourceColumns().front() +
                                  "' not found in table \"" + m_tabel + "\"");
            m_werkgeversnummer = m_doel.field("werkgeversnummer");
            m_kolomnummer = m_doel.field("kolomnummer");
            m_looncomponentnummer = m_doel.field("looncomponentnummer");
        }
        m_doel.append();
        // The copy brings over the old numbers too, so the three new ones must be set after it and
        // before post().
        m_kopieerder->copy(m_bron, m_doel);
        m_werkgeversnummer->setInteger(nieuwWerkgeversnummer);
        m_kolomnummer->setInteger(nieuw.kolomnummer);
        m_looncomponentnummer->setInteger(nieuw.looncomponentnummer);
        m_doel.post();
    }

    run::Conversion& m_conversion;
    std::string m_tabel;
    db::Table m_doel;
    db::Query m_bron;
    bool m_perAfdeling;
    std::optional<db::RowCopier> m_kopieerder;
    std::optional<db::Field> m_werkgeversnummer;
    std::optional<db::Field> m_kolomnummer;
    std::optional<db::Field> m_looncomponentnummer;
};

} // namespace

void ConvertRekeningen(run::Conversion& conversion, const std::string& tabel)
{
    if (conversion.state.Annuleren)
        return;
    conversion.status("Voorbereiden converteren " + tabel);
    try {
        // Emptying and copying share the transaction, so an error during the copy also leaves the
        // emptying uncommitted.
        inEenTransactie(conversion.newConn, [&] {
            if (conversion.state.Overschrijven)
                db::LeegTabel(conversion.newConn, tabel, conversion.state, conversion.interaction);
            RekeningenKopie(conversion, tabel).run();
        });
    } catch (const std::exception& error) {
        StapAfbreken(conversion.interaction, "Converteren Rekeninggegevens niet gelukt.", nietGeconverteerd(tabel),
                     error);
    }
}

} // namespace pxl::tables
