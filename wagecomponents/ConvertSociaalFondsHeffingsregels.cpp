/*
 * Writes the social fund tax lines of the selected employees, two for each participation that is
 * carried over. Participations come from the 2023 database, through the reader started beforehand
 * or else through the step's own query. The fund data comes from the 2024 fund table, which must
 * be filled before this step runs. A fund is read once per employer and its values are reused for
 * all employees in it. The commit follows after the last line, so a failure halfway does not reach
 * it.
 */
#include "wagecomponents/ConvertSociaalFondsHeffingsregels.h"

#include "db/Query.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "db/Value.h"
#include "wagecomponents/CloseIfActive.h"
#include "wagecomponents/FondsDeelnames.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pxl::wagecomponents {

namespace {

// DeelFondsCd is renamed to ProductKenmerk here because PensioenKolommen looks the value up under
// that name.
const char* const FondsPensioenfondsSql = "SELECT DeelFondsCd AS ProductKenmerk,FormulePensioengevendLoon,        "
                                     "ToetredingsLeeftijd, MomentVanToetreding, EindeOpbouwLeeftijd,        "
                                     "RegelingVariant   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id ";

// The subquery finds the latest start date of this employer and fund. Should two rows share that
// date, both are returned and leesFonds uses the first.
const char* const FondsSql =
    "SELECT *    FROM SociaalFondsWG  WHERE SociaalFondsWG.Ingangsdatum IN       (SELECT MAX(Ingangsdatum) FROM "
    "SociaalFondsWG AS C          WHERE SociaalFondsWG.Werkgeversnummer = C.Werkgeversnummer           AND "
    "SociaalFondsWG.Fondsnummer = C.Fondsnummer)    AND SociaalFondsWG.Werkgeversnummer = :WGNr    AND "
    "SociaalFondsWG.Fondsnummer = :FondsNr ";

// One separate bit per share, 33554432 for the employer and 16777216 for the employee; it is what
// tells the two lines of one participation apart by type.
constexpr int RegeltypeWerkgeversdeel = 1 << 25;
constexpr int RegeltypeWerknemersdeel = 1 << 24;

// The columns of the fund row that fill one share's tax line, in the order of AandeelDoelKolommen.
struct Aandeel {
    const char* bronKolommen[8];
};

// The position decides the target: PremieWG at index 2 goes to Percentage, the third name in
// AandeelDoelKolommen. A column inserted in one list must be inserted at the same place in the
// others.
const Aandeel Werkgeversdeel{{"WGBoekenInKolom", "LooncomponentnummerWG", "PremieWG", "FranchiseWG", "JaargrensWG",
                              "GrondslagnummerWG", "AfwijkendeGrondslagWG", "ActiefWG"}};
const Aandeel Werknemersdeel{{"WNBoekenInKolom", "LooncomponentnummerWN", "PremieWN", "FranchiseWN", "JaargrensWN",
                              "GrondslagnummerWN", "AfwijkendeGrondslagWN", "ActiefWN"}};

// What one share's tax line takes from the fund row, in the order of its target columns.
const char* const AandeelDoelKolommen[] = {"Kolomnummer",         "Looncomponentnummer", "Percentage",
                                           "Franchise",           "Jaargrens",           "GrondslagKolom",
                                           "AfwijkendeGrondslag", "GrondslagActief"};
// Must equal the length of the three column lists, as the loops over them run to this number.
constexpr int AandeelKolommen = 8;
// An index counted from 0, used to give this value an empty text instead of 0 when it is null.
constexpr int AfwijkendeGrondslag = 6; // the one text among them

// The pension attributes of the tax lines and the pension fund columns they come from.
const std::pair<const char*, const char*> PensioenKolommen[] = {
    {"PAProductKenmerk", "ProductKenmerk"},           {"PAFormulePensioengevendLoon", "FormulePensioengevendLoon"},
    {"PARegelingVariant", "RegelingVariant"},         {"PAToetredingsLeeftijd", "ToetredingsLeeftijd"},
    {"PAMomentVanToetreding", "MomentVanToetreding"}, {"PAEindeOpbouwLeeftijd", "EindeOpbouwLeeftijd"},
};

// The newest 2024 row of one fund of the employer, as its tax lines need it: the same for every employee.
struct FondsRegel {
    // These values have already been through ingevuld, so the lines can take them over without
    // testing for null.
    db::Value werkgeversdeel[AandeelKolommen];
    db::Value werknemersdeel[AandeelKolommen];
    db::Value bpdType;
    db::Value berekenViaVcr;
    // Stays empty when the fund row names no pension fund above 0 or when that pension fund is not
    // found.
    std::optional<std::array<db::Value, 6>> pensioen;
};

// A value as the tax line takes it: a null text becomes empty text and a null number 0.
db::Value ingevuld(db::Value waarde, bool tekst)
{
    if (!db::isNull(waarde))
        return waarde;
    if (tekst)
        return std::string();
    return std::int64_t{0};
}

// Looks up columns and fixed values once in run, then goes through the employers. The table must
// be open before schrijfRegel is called, because the fields it uses are filled in there.
class FondsHeffingsregels {
public:
    // Takes the reader out of the conversion and leaves a null pointer behind, so the reader now
    // lives no longer than this object.
    explicit FondsHeffingsregels(run::Conversion& conversion)
        : m_conversion(conversion), m_doel(conversion.newConn, "heffingsregels"),
          m_pensioenfonds(conversion.newConn, FondsPensioenfondsSql), m_deelname(conversion.oldConn, DeelnameSql),
          m_fonds(conversion.newConn, FondsSql), m_vooruit(std::exchange(conversion.fondsDeelnamesVooruit, nullptr))
    {
    }

    void run()
    {
        m_doel.open();
        // Stored in the order of the column list, so that index i here matches value i of a share
        // in schrijfRegel. The pension columns below work in the same way.
        for (const char* kolom : AandeelDoelKolommen)
            m_aandeelDoel.push_back(m_doel.field(kolom).index());
        for (const auto& [kolom, bron] : PensioenKolommen)
            m_pensioenDoel.push_back(m_doel.field(kolom).index());
        m_ingangsdatum = m_doel.field("Ingangsdatum").index();
        m_hersteldatum = m_doel.field("Hersteldatum").index();
        // Converted once to the storage type of the start date column; schrijfRegel puts the same
        // value in the restore date.
        m_maxDatum = db::toStorage(db::fromDateTime(db::MaxDatum), m_doel.field(m_ingangsdatum).type());
        m_kolommen.emplace(Kolommen{m_doel.field("Werkgeversnummer"), m_doel.field("Werknemersnummer"),
                                    m_doel.field("Heffingstype"), m_doel.field("RegelType"),
                                    m_doel.field("Fondsnummer"), m_doel.field("BPDType"),
                                    m_doel.field("BerekenViaVCR"), m_doel.field("Cumulatief"),
                                    m_doel.field("Deelname")});
        // Counts along with the selected employers. StartFondsDeelnamesVooruit built the reader's
        // list from the same selection in the same order, and the position only fits as long as
        // both loops stay alike.
        std::size_t positie = 0;
        for (const run::TWerkgever& werkgever : m_conversion.state.GeselecteerdeWerkgevers)
            converteerWerkgever(werkgever.Werkgeversnummer, werkgever.NieuwWerkgeversnummer, positie++);
        m_doel.close();
        // The reader was given the database file and not this connection, so the tables it read
        // are reported to the connection here.
        if (m_vooruit)
            m_conversion.oldConn.noteTablesRead(m_vooruit->stop());
    }

private:
    // The participations of the employer: read ahead, or else read now.
    std::vector<FondsDeelname> deelnames(int werkgeversnummer, std::size_t positie)
    {
        if (m_vooruit) {
            // An empty result is no error: control then falls through to the query below, which
            // reads the same employer directly.
            if (auto gelezen = m_vooruit->take(positie, werkgeversnummer, m_conversion.keepWaiting())) {
                // Adds the rows the reader took to the count of the 2023 connection.
                m_conversion.oldConn.noteRowsRead(gelezen->rowsRead);
                return std::move(gelezen->result);
            }
        }
        return leesFondsDeelnames(m_deelname, werkgeversnummer);
    }

    void converteerWerkgever(int werkgeversnummer, int nieuwWerkgeversnummer, std::size_t positie)
    {
        const run::RunState& state = m_conversion.state;
        // Several 2023 funds can share one 2024 fund and then share one entry. A fund without a
        // 2024 row is stored as an empty value, so it too is looked up once and not again for each
        // employee.
        std::map<int, std::optional<FondsRegel>> fondsen; // by 2024 fund number
        for (const FondsDeelname& deelname : deelnames(werkgeversnummer, positie)) {
            const int werknemersnummer = deelname.werknemersnummer;
            const int fonds = deelname.fondsnummer;
            // Both questions are asked with 2023 numbers; the new numbers come in after this.
            if (!state.IsGeselecteerd(werkgeversnummer, werknemersnummer) ||
                !state.ShouldConvertSF(werkgeversnummer, fonds))
                continue;
            const int nieuwFondsnummer = state.GetNewFondsnummer(werkgeversnummer, fonds);
            auto gevonden = fondsen.find(nieuwFondsnummer);
            if (gevonden == fondsen.end())
                gevonden = fondsen.emplace(nieuwFondsnummer, leesFonds(nieuwWerkgeversnummer, nieuwFondsnummer)).first;
            if (!gevonden->second)
                continue; // the fund was not carried over for this employer
            const run::TSociaalFonds* record = state.GetSociaalFonds(werkgeversnummer, fonds);
            // The number written in the line comes from the fund record, with -1 when there is
            // none. The number used to find the fund row was obtained separately above.
            const int nieuwFonds = record ? record->NieuwFondsnummer : -1;
            const FondsRegel& regel = *gevonden->second;
            // Both lines get the same participation and fund number; they differ in the share's
            // eight values and the type bit.
            schrijfRegel(regel, regel.werkgeversdeel, RegeltypeWerkgeversdeel, nieuwWerkgeversnummer, werknemersnummer,
                         nieuwFonds, deelname.deelname);
            schrijfRegel(regel, regel.werknemersdeel, RegeltypeWerknemersdeel, nieuwWerkgeversnummer, werknemersnummer,
                         nieuwFonds, deelname.deelname);
            m_conversion.status("Converteren Sociale Fondsen: werkgever " + std::to_string(nieuwWerkgeversnummer) +
                                ", werknemer " + std::to_string(werknemersnummer));
        }
    }

    // The fund's newest row for the employer, or nothing when the fund has no 2024 row there.
    std::optional<FondsRegel> leesFonds(int nieuwWerkgeversnummer, int nieuwFondsnummer)
    {
        std::optional<FondsRegel> regel;
        m_fonds.param("WGNr").setInteger(nieuwWerkgeversnummer);
        m_fonds.param("FondsNr").setInteger(nieuwFondsnummer);
        m_fonds.open();
        // One row is enough; a fund without a row returns an empty result, and the caller then
        // skips its participations.
        if (!m_fonds.eof()) {
            regel.emplace();
            for (int i = 0; i < AandeelKolommen; ++i) {
                const bool tekst = i == AfwijkendeGrondslag;
                regel->werkgeversdeel[i] = ingevuld(m_fonds.field(Werkgeversdeel.bronKolommen[i]).value(), tekst);
                regel->werknemersdeel[i] = ingevuld(m_fonds.field(Werknemersdeel.bronKolommen[i]).value(), tekst);
            }
            regel->bpdType = ingevuld(m_fonds.field("BPDType").value(), false);
            regel->berekenViaVcr = ingevuld(m_fonds.field("BerekenViaVCR").value(), false);
            // ConvertSociaalFondsWG stores -1 for a pension fund that the 2024 database does not
            // know. Such a fund gets its lines without pension attributes.
            const int pensioenfonds = m_fonds.field("Pensioenfonds_id").asInteger();
            if (pensioenfonds > 0) {
                m_pensioenfonds.param("id").setInteger(pensioenfonds);
                m_pensioenfonds.open();
                if (!m_pensioenfonds.eof()) {
                    regel->pensioen.emplace();
                    // The first three pension columns are texts and the last three numbers, so a
                    // null becomes empty text for index 0 to 2 and 0 for index 3 to 5. Reordering
                    // PensioenKolommen would break this split.
                    for (std::size_t i = 0; i < 6; ++i)
                        (*regel->pensioen)[i] =
                            ingevuld(m_pensioenfonds.field(PensioenKolommen[i].second).value(), i < 3);
                }
                // The query is used again for the next fund, with another id.
                CloseIfActive(m_pensioenfonds);
            }
        }
        m_fonds.close();
        return regel;
    }

    // Appends one tax line. The share is passed as a reference to an array of fixed length, so an
    // array of another size does not compile.
    void schrijfRegel(const FondsRegel& fonds, const db::Value (&aandeel)[AandeelKolommen], int regeltype,
                      int nieuwWerkgeversnummer, int werknemersnummer, int nieuwFonds, int deelname)
    {
        Kolommen& k = *m_kolommen;
        m_doel.append();
        k.werkgeversnummer.setInteger(nieuwWerkgeversnummer);
        k.werknemersnummer.setInteger(werknemersnummer);
        k.heffingstype.setInteger(0);
        // Start date and restore date are equal, both 31-12-9999.
        m_doel.setFieldValue(m_ingangsdatum, m_maxDatum);
        m_doel.setFieldValue(m_hersteldatum, m_maxDatum);
        k.regelType.setInteger(regeltype);
        k.fondsnummer.setInteger(nieuwFonds);
        for (int i = 0; i < AandeelKolommen; ++i)
            m_doel.field(m_aandeelDoel[i]).setValue(aandeel[i]);
        k.bpdType.setValue(fonds.bpdType);
        k.berekenViaVcr.setValue(fonds.berekenViaVcr);
        k.cumulatief.setFloat(0);
        k.deelname.setInteger(deelname);
        // Without a pension fund these columns are left as the append made them.
        if (fonds.pensioen)
            for (std::size_t i = 0; i < 6; ++i)
                m_doel.field(m_pensioenDoel[i]).setValue((*fonds.pensioen)[i]);
        m_doel.post();
    }

    run::Conversion& m_conversion;
    db::Table m_doel;
    db::Query m_pensioenfonds;
    db::Query m_deelname;
    db::Query m_fonds;
    std::shared_ptr<FondsDeelnamesVooruit> m_vooruit; // the participations read ahead, when they were
    std::vector<int> m_aandeelDoel;
    std::vector<int> m_pensioenDoel;
    int m_ingangsdatum = -1;
    int m_hersteldatum = -1;
    db::Value m_maxDatum; // 31-12-9999 as the date columns store it, made once
    // The columns every line sets, looked up once.
    struct Kolommen {
        db::Field werkgeversnummer, werknemersnummer, heffingstype, regelType, fondsnummer, bpdType, berekenViaVcr,
            cumulatief, deelname;
    };
    // Optional because the fields can be looked up only after run has opened the table.
    std::optional<Kolommen> m_kolommen;
};

} // namespace

// Drops a reader left from an earlier start before making a new one. After a cancel none is made.
void StartFondsDeelnamesVooruit(run::Conversion& conversion)
{
    conversion.fondsDeelnamesVooruit.reset();
    if (conversion.state.Annuleren)
        return;
    std::vector<int> werkgevers;
    // Keep this order equal to that of the loop in FondsHeffingsregels::run, which asks for the
    // results by position.
    for (const run::TWerkgever& werkgever : conversion.state.GeselecteerdeWerkgevers)
        werkgevers.push_back(werkgever.Werkgeversnummer);
    conversion.fondsDeelnamesVooruit =
        std::make_shared<FondsDeelnamesVooruit>(conversion.oldConn.file(), std::move(werkgevers));
}

void ConvertSociaalFondsHeffingsregels(run::Conversion& conversion)
{
    if (conversion.state.Annuleren) {
        // No step will take the reader over after a cancel, so the conversion lets go of it here.
        conversion.fondsDeelnamesVooruit.reset();
        return;
    }
    try {
        // Declared before the step and therefore destroyed after it. On an exception both are gone
        // before the handler below shows its message.
        db::Transaction transaction(conversion.newConn);
        {
            // The inner block ends the life of the step, with its table, queries and reader,
            // before the commit.
            FondsHeffingsregels stap(conversion);
            stap.run();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        // The user sees the cause in this message; the exception thrown next carries a general
        // text without it.
        conversion.interaction.showError("Heffingsregels sociaal fondsen converteren mislukt.", error.what());
        throw std::runtime_error("Conversie afgebroken. De tabel \"Heffingsregels\" voor sociaal fondsen kon niet "
                                 "succesvol geconverteerd worden.");
    }
}

} // namespace pxl::wagecomponents
