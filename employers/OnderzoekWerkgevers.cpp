/*
 * Decides which 2024 number a selected 2023 employer gets: that of an existing employer it
 * replaces, or the next one above the highest. HerstelKandidaten reads the LB number from the old
 * database and searches the new one for numbers with the same beginning; a match becomes an offer
 * that the user answers in kiesHerstel. A replacement deletes the 2024 data before its number is
 * recorded, and is remembered so that a later employer cannot pick the same one. Cancelling
 * travels as a ConversieException from the dialog loop to the step, which then ends with Annuleren
 * set.
 */
#include "employers/OnderzoekWerkgevers.h"

#include "db/IntegrityCheck.h"
#include "db/Query.h"
#include "employers/AfbreekException.h"
#include "employers/ConversieException.h"
#include "employers/DeleteWerkgever.h"
#include "employers/SelectieTekst.h"
#include "employers/Waardecontroles.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace pxl::employers {

namespace {

const char* const MaxNummerSql = "SELECT max(werkgeversnummer) FROM werkgever";
const char* const LoonbelastingnummerSql = "SELECT loonbelastingnummer, naam  FROM werkgever  WHERE werkgeversnummer = "
                                           ":WGNr ORDER BY ingangsdatum DESC";
// The 2024 employers whose LB number begins with the given text, compared as text without regard to case.
// A prefix comparison rather than LIKE: an LB number is data, and its '%' or '_' must not act as wildcards.
// An empty beginning makes every employer with an LB number a candidate.
const char* const KandidatenSql = "SELECT DISTINCT werkgeversnummer, loonbelastingnummer, naam  FROM werkgever  "
                                  "WHERE Left(loonbelastingnummer, :Lengte) = :LBNr  ORDER BY werkgeversnummer";

// max() over an empty table still returns one row, holding null, so the null test is what gives an
// empty database number 1. With 57 as the highest number the result is 58.
int volgendVrijNummer(db::Connection& newConn)
{
    db::Query query(newConn, MaxNummerSql);
    query.open();
    if (query.eof() || query.field(0).isNull())
        return 1;
    return query.field(0).asInteger() + 1;
}

// Rows come newest first, so the first one holds the current number; an employer without a row
// gives empty text. The query is closed again because the same prepared query serves the next
// employer.
std::string loonbelastingnummer(db::Query& query, int werkgeversnummer)
{
    query.param("WGNr").setInteger(werkgeversnummer);
    query.open();
    std::string nummer = query.eof() ? std::string() : query.field("loonbelastingnummer").asString();
    query.close();
    return nummer;
}

// Characters, not bytes, as the database counts them.
std::int64_t aantalTekens(const std::string& tekst)
{
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is stored as C3 A9 and
    // counts as one. A byte count would let Left() take a longer piece than the text it is
    // compared with, and a matching number would be missed.
    return std::count_if(tekst.begin(), tekst.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; });
}

std::vector<run::RestoreCandidate> kandidaten(db::Query& query, const std::string& begin)
{
    std::vector<run::RestoreCandidate> gevonden;
    query.param("Lengte").setInteger(aantalTekens(begin));
    query.param("LBNr").setString(begin);
    for (query.open(); !query.eof(); query.next())
        gevonden.push_back({query.field("werkgeversnummer").asInteger(),
                            query.field("loonbelastingnummer").asString(), query.field("naam").asString()});
    query.close();
    return gevonden;
}

run::RestoreOffer herstelAanbod(const run::TWerkgever& werkgever, const std::string& lbNummer,
                                const std::string& begin, std::vector<run::RestoreCandidate> gevonden)
{
    // Candidates match on the beginning, this test on the full number. For an employer with
    // 123456789L01, a candidate 123456789L02 leaves adding open, while a candidate 123456789L01
    // rules it out.
    const bool gelijkNummer = std::any_of(gevonden.begin(), gevonden.end(),
                                          [&](const run::RestoreCandidate& kandidaat) {
                                              return kandidaat.loonbelastingnummer == lbNummer;
                                          });
    run::RestoreOffer aanbod;
    aanbod.werkgeversnummer = werkgever.Werkgeversnummer;
    aanbod.caption = "Herstellen werkgever: " + std::to_string(werkgever.Werkgeversnummer) + " " + werkgever.Naam +
                     " - " + lbNummer;
    aanbod.text = "De backup bevat al een werkgever : " + werkgever.Naam + " met LBnummer: " + begin;
    aanbod.toevoegenToegestaan = !gelijkNummer;
    aanbod.candidates = std::move(gevonden);
    return aanbod;
}

bool isKandidaat(const run::RestoreOffer& aanbod, int werkgeversnummer)
{
    return std::any_of(aanbod.candidates.begin(), aanbod.candidates.end(), [&](const run::RestoreCandidate& kandidaat) {
        return kandidaat.werkgeversnummer == werkgeversnummer;
    });
}

// The user's choice in the restore dialog; asks again after a choice the dialog should not have allowed.
// `vervangen` maps each 2024 employer already being replaced in this run to the 2023 employer replacing it.
run::RestoreChoice kiesHerstel(run::Conversion& conversion, const run::RestoreOffer& aanbod,
                               const std::map<int, int>& vervangen)
{
    run::Interaction& interaction = conversion.interaction;
    for (;;) {
        const run::RestoreChoice keuze = interaction.chooseRestore(aanbod);
        switch (keuze.action) {
        case run::RestoreAction::Annuleren:
            // The flag records the cancellation; the exception leaves both this loop and the loop
            // over the employers in OnderzoekWerkgevers, so no further employer is asked about.
            conversion.state.Annuleren = true;
            throw ConversieException();
        case run::RestoreAction::Toevoegen:
            if (aanbod.toevoegenToegestaan)
                return keuze;
            interaction.showInformation("Toevoegen niet mogelijk.",
                                        "De Paxelon 2024 database bevat al een werkgever met hetzelfde "
                                        "loonbelastingnummer. Kies een werkgever om te vervangen of kies "
                                        "\"Annuleren\".");
            break;
        case run::RestoreAction::Vervangen: {
            const std::string nummer = std::to_string(keuze.werkgeversnummer);
            // Tested before the list of candidates: a replaced employer has had its rows deleted,
            // so a later search may no longer offer it, and the user would get the general message
            // instead of the one naming its replacement.
            if (const auto al = vervangen.find(keuze.werkgeversnummer); al != vervangen.end()) {
                interaction.showError("Werkgever " + nummer + " wordt al vervangen.",
                                      "Werkgever " + nummer + " van Paxelon 2024 wordt al vervangen door werkgever " +
                                          std::to_string(al->second) +
                                          " van Paxelon 2023. Een werkgever kan maar door één werkgever vervangen "
                                          "worden; kies een andere werkgever.");
            } else if (!isKandidaat(aanbod, keuze.werkgeversnummer)) {
                interaction.showInformation("Werkgever " + nummer + " staat niet in de lijst.",
                                            "Kies één van de getoonde werkgevers om te vervangen.");
            } else {
                return keuze;
            }
            break;
        }
        }
    }
}

} // namespace

HerstelKandidaten::HerstelKandidaten(db::Connection& oldConn, db::Connection& newConn)
    : m_loonbelastingnummer(oldConn, LoonbelastingnummerSql), m_kandidaten(newConn, KandidatenSql)
{
}

std::optional<run::RestoreOffer> HerstelKandidaten::aanbod(const run::TWerkgever& werkgever)
{
    const std::string lbNummer = loonbelastingnummer(m_loonbelastingnummer, werkgever.Werkgeversnummer);
    const std::string begin = tekens(lbNummer, 1, 9);
    std::vector<run::RestoreCandidate> gevonden = kandidaten(m_kandidaten, begin);
    if (gevonden.empty())
        return std::nullopt;
    return herstelAanbod(werkgever, lbNummer, begin, std::move(gevonden));
}

void OnderzoekWerkgevers(run::Conversion& conversion)
{
    run::RunState& state = conversion.state;
    if (state.Annuleren)
        return;
    try {
        conversion.status("Onderzoeken geselecteerde werkgevers");
        controleerWerkgeversnummers(conversion.newConn);
        // Read once, before the loop deletes anything. If employer 57 is the highest and gets
        // replaced, reading the maximum again could hand out 57 a second time.
        int volgendNummer = volgendVrijNummer(conversion.newConn);
        std::map<int, int> vervangen;
        HerstelKandidaten herstelKandidaten(conversion.oldConn, conversion.newConn);
        for (std::size_t index = 0; index < state.GeselecteerdeWerkgevers.size(); ++index) {
            const run::TWerkgever werkgever = state.GeselecteerdeWerkgevers[index];
            conversion.status("Onderzoeken werkgever " + std::to_string(werkgever.Werkgeversnummer));
            if (state.Annuleren)
                return;
            if (const std::optional<run::RestoreOffer> aanbod = herstelKandidaten.aanbod(werkgever)) {
                const run::RestoreChoice keuze = kiesHerstel(conversion, *aanbod, vervangen);
                if (keuze.action == run::RestoreAction::Vervangen) {
                    // The number is recorded, and the employer marked as replaced, after the
                    // deletion has reported success. The continue below leaves volgendNummer
                    // untouched, so a replacement makes no gap in the new numbers.
                    if (DeleteWerkgever(conversion, keuze.werkgeversnummer)) {
                        state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(index, keuze.werkgeversnummer);
                        vervangen[keuze.werkgeversnummer] = werkgever.Werkgeversnummer;
                    }
                    continue;
                }
            }
            // Reached without a match or after Toevoegen. With 57 as the highest number and three
            // employers of which the second replaces 12, the results are 58, 12 and 59.
            state.GeselecteerdeWerkgevers.setNieuwWerkgeversnummer(index, volgendNummer++);
        }
    } catch (const ConversieException&) {
        state.Annuleren = true;
    } catch (const AfbreekException&) {
        // Passed on with its own type and message, without the step's name in front, so that a
        // caller can tell a refused overwrite from other failures.
        throw;
    } catch (const db::DamagedDatabase&) {
        throw;
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("TfrmMain.OnderzoekWerkgevers: ") + error.what());
    }
}

} // namespace pxl::employers
