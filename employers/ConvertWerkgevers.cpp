/*
 * Walks the employers of the old database in name order and writes a row for each selected one
 * into the new database. Each row starts as a copy of the source row, after which the fixed rates,
 * the sector premiums and the pension fund id overwrite copied values. The previous year's
 * work-related costs are calculated with the help of the same source row, so it stays open until
 * they are written. The entry point runs the class through the converteer template, which puts
 * everything in one transaction.
 */
#include "employers/ConvertWerkgevers.h"

#include "db/DateTime.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "db/ValueChecks.h"
#include "employers/ConversieAfgebroken.h"
#include "employers/Pensioenfondsen.h"
#include "employers/Sectorpremie.h"
#include "employers/Waardecontroles.h"
#include "employers/WerkkostenVorigJaar.h"
#include "run/Conversion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace pxl::employers {

namespace {

// The new year's rates and amounts every converted employer gets, in the order they are set.
const std::pair<const char*, double> VasteWaarden[] = {
    {"PremieAwfLaag", 2.64},       {"PremieAwfHoog", 7.64},  {"PremieAofLaag", 6.18}, {"PremieAofHoog", 7.54},
    {"OpslagWetKinderopvang", 0.5}, {"PremieZfwWG", 6.57},    {"PremieZfwWN", 5.32},   {"BedragBestelAuto", 0},
    {"EindBestelAuto", 0},          {"BedragGeschenk45", 0}, {"EindGeschenk45", 0},   {"BedragGeschenk75", 0},
    {"EindGeschenk75", 0},
};

// The WKRBerekenenIn value for which costs and final levy are calculated; with any other value
// both are written as 0.
constexpr int WkrBerekenenOpWerkkosten = 2;

// The 2024 columns the step sets by name, looked up once.
struct NieuweWerkgeverKolommen {
    explicit NieuweWerkgeverKolommen(db::Table& table)
        : werkgeversnummer(table.field("Werkgeversnummer")), ingangsdatum(table.field("Ingangsdatum")),
          eersteOlpInPeriode(table.field("EersteOLPInPeriode")),
          eersteAoAangifteInPeriode(table.field("EersteAOAangifteInPeriode")),
          eigenRisicodragerWga(table.field("EigenRisicodragerWGA")),
          eigenRisicodragerZwFlex(table.field("EigenRisicodragerZWFlex")), sectorCd(table.field("SectorCd")),
          premieWga(table.field("PremieWGA")), premieZwFlex(table.field("PremieZWFlex")),
          paPensioenfondsId(table.field("PAPensioenfonds_id"))
    {
        for (const auto& [name, value] : VasteWaarden)
            vasteWaarden.emplace_back(table.field(name), value);
    }

    db::Field werkgeversnummer;
    db::Field ingangsdatum;
    db::Field eersteOlpInPeriode;
    db::Field eersteAoAangifteInPeriode;
    db::Field eigenRisicodragerWga;
    db::Field eigenRisicodragerZwFlex;
    db::Field sectorCd;
    db::Field premieWga;
    db::Field premieZwFlex;
    db::Field paPensioenfondsId;
    std::vector<std::pair<db::Field, double>> vasteWaarden;
};

// The 2023 columns the step reads from the source row, by index; the same for every employer's query.
struct OudeKolommen {
    // Indexes are kept instead of fields because the source query gets new SQL for every employer;
    // select * on the same table keeps the column order equal.
    explicit OudeKolommen(db::Query& query)
        : cordaresAangever(query.field("CordaresAangever").index()), aoAangever(query.field("AOAangever").index()),
          afwijkendeLoonsomVoorWkr(query.field("AfwijkendeLoonsomVoorWKR").index()),
          wkrBerekenenIn(query.field("WKRBerekenenIn").index())
    {
    }

    int cordaresAangever;
    int aoAangever;
    int afwijkendeLoonsomVoorWkr;
    int wkrBerekenenIn;
};

class WerkgeverConversie {
public:
    explicit WerkgeverConversie(run::Conversion& conversion)
        : m_conversion(conversion), m_target(conversion.newConn, "Werkgever"), m_source(conversion.oldConn),
          m_fondsen(conversion.newConn)
    {
        // The columns are looked up only once the table is open, which is why they sit in an
        // optional filled here and not in the initializer list.
        m_target.open();
        m_kolommen.emplace(m_target);
    }

    void run()
    {
        controleerWerkgevers(m_conversion.oldConn);
        // Picks the row with the latest start date for each number. Two rows of one employer
        // sharing that date both come back, so the result can name an employer twice.
        db::Query werkgevers(m_conversion.oldConn,
                             "SELECT WG.Werkgeversnummer, WG.Naam "
                             "  FROM Werkgever WG "
                             " WHERE WG.Ingangsdatum IN "
                             "       (SELECT MAX(WG2.Ingangsdatum) "
                             "          FROM Werkgever WG2 "
                             "         WHERE WG.Werkgeversnummer = WG2.Werkgeversnummer) "
                             " ORDER BY WG.Naam ");
        werkgevers.open();
        const std::string aantal = std::to_string(werkgevers.recordCount());
        const db::Field nummer = werkgevers.field("Werkgeversnummer");
        std::unordered_set<int> geconverteerd;
        int teller = 0;
        // Cancelling ends the loop without an exception, so the caller still commits the employers
        // written so far.
        while (!werkgevers.eof() && !m_conversion.state.Annuleren) {
            const int werkgeversnummer = nummer.asInteger();
            // Employee number -1 asks about the employer as a whole. The set lets a number through
            // once: if 12 is listed twice, the second insert reports false and no second row is
            // written.
            if (m_conversion.state.IsGeselecteerd(werkgeversnummer, -1) &&
                geconverteerd.insert(werkgeversnummer).second)
                converteer(werkgeversnummer);
            // Counts skipped and repeated employers too, so that an uncancelled run ends at the
            // total of the query.
            ++teller;
            m_conversion.status("Werkgever (" + std::to_string(teller) + " / " + aantal + ")");
            werkgevers.next();
        }
        m_target.close();
    }

private:
    void converteer(int werkgeversnummer)
    {
        // The newest row comes first and is the only one read.
        m_source.setSql("select * from [Werkgever] where [Werkgeversnummer] = " + std::to_string(werkgeversnummer) +
                        " order by [Ingangsdatum] desc ");
        m_source.open();
        // The copier and the indexes are made from an open source query, so they wait for the
        // first employer and are reused after that.
        if (!m_copier) {
            m_copier.emplace(m_source, m_target);
            m_oud.emplace(m_source);
        }
        const int nieuwWerkgeversnummer = m_conversion.state.GetNewWGNummer(werkgeversnummer);
        NieuweWerkgeverKolommen& nieuw = *m_kolommen;

        m_target.append();
        // The copy comes before the settings below, which it would otherwise overwrite with last
        // year's values.
        m_copier->copy(m_source, m_target);
        nieuw.werkgeversnummer.setInteger(nieuwWerkgeversnummer);
        nieuw.ingangsdatum.setDateTime(db::MaxDatum);
        for (auto& [field, value] : nieuw.vasteWaarden)
            field.setFloat(value);
        if (m_source.field(m_oud->cordaresAangever).asBoolean())
            nieuw.eersteOlpInPeriode.setInteger(1);
        if (m_source.field(m_oud->aoAangever).asBoolean())
            nieuw.eersteAoAangifteInPeriode.setInteger(1);
        const int sector = nieuw.sectorCd.asInteger();
        // An employer marked as carrying this risk itself gets 0, and the sector percentage is
        // then not looked up.
        nieuw.premieWga.setFloat(nieuw.eigenRisicodragerWga.asBoolean()
                                     ? 0.0
                                     : GetSectorpremiePercentage(m_conversion, sector, SectorPercentageWGA));
        nieuw.premieZwFlex.setFloat(nieuw.eigenRisicodragerZwFlex.asBoolean()
                                        ? 0.0
                                        : GetSectorpremiePercentage(m_conversion, sector, SectorPercentageZWFlex));
        // An id without a pension fund in the new database becomes -1; a known one is left as
        // copied.
        const int fondsId = nieuw.paPensioenfondsId.asInteger();
        if (BestaandPensioenfondsIdOfMinEen(m_fondsen, fondsId) != fondsId)
            nieuw.paPensioenfondsId.setInteger(-1);

        // Reads the source row that is still open, so it has to come before the close.
        schrijfWerkkostenVorigJaar(werkgeversnummer, nieuwWerkgeversnummer);
        m_target.post();
        m_source.close();
    }

    void schrijfWerkkostenVorigJaar(int werkgeversnummer, int nieuwWerkgeversnummer)
    {
        // An empty deviating wage sum means none: the booked wage sum counts.
        const ExactBedrag afwijkendeLoonsom = ExactBedrag::fromEuros(
            db::amount(m_source.field(m_oud->afwijkendeLoonsomVoorWkr), {"Werkgever", werkgeversnummer, {}},
                       db::NullIs::Allowed)
                .value_or(0.0));
        const ExactBedrag vrijeRuimte =
            WerkkostenVrijeRuimteVorigJaar(m_conversion.oldConn, werkgeversnummer, afwijkendeLoonsom);
        ExactBedrag kosten;
        std::int64_t eindheffing = 0;
        if (m_source.field(m_oud->wkrBerekenenIn).asInteger() == WkrBerekenenOpWerkkosten) {
            kosten = WerkkostenBedragVorigJaar(m_conversion.oldConn, werkgeversnummer);
            eindheffing = WerkkostenEindheffing(kosten, vrijeRuimte);
        }
        // The figures are looked up under the old number but stored under the new one.
        InsertWerkkostenVorigJaar(m_conversion, nieuwWerkgeversnummer, static_cast<double>(eindheffing),
                                  vrijeRuimte.toDouble(), kosten.toDouble());
    }

    run::Conversion& m_conversion;
    db::Table m_target;
    db::Query m_source;
    PensioenfondsIds m_fondsen;
    std::optional<NieuweWerkgeverKolommen> m_kolommen;
    std::optional<db::RowCopier> m_copier;
    std::optional<OudeKolommen> m_oud;
};

} // namespace

void ConvertWerkgevers(run::Conversion& conversion)
{
    converteer<WerkgeverConversie>(conversion, "Werkgever conversie mislukt.", "Werkgever");
}

} // namespace pxl::employers
