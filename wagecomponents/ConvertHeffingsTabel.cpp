#include "wagecomponents/ConvertHeffingsTabel.h"

#include "db/AttachedDatabase.h"
#include "db/DbError.h"
#include "db/FieldType.h"
#include "db/Query.h"
#include "db/ScalarFunction.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"
#include "db/ValueChecks.h"
#include "employers/ConversieAfgebroken.h"
#include "employers/Sectorpremie.h"
#include "wagecomponents/CloseIfActive.h"
#include "wagecomponents/HeffingsPremies.h"
#include "wagecomponents/Waardecontroles.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>
#include <stdexcept>
#include <utility>

namespace pxl::wagecomponents {

namespace {

const char* const PensioenfondsSql = "SELECT DeelFondsCd AS ProductKenmerk, FormulePensioengevendLoon,        "
                                     "ToetredingsLeeftijd, MomentVanToetreding, EindeOpbouwLeeftijd,        "
                                     "RegelingVariant   FROM Pensioenfondsen  WHERE Pensioenfonds_id = :id ";

const char* const WerknemerSql =
    "SELECT wn.Werknemersoort, wn.Loontijdvak, wn.SectorCd, wg.Naam,        wn.Naam + ', ' + IIF(IsNull( "
    "wn.Voorletters), '', wn.Voorletters) + ' ' +            IIF( IsNull( wn.Tussenvoegsels), '', wn.Tussenvoegsels) "
    "as WNNaam,        wn.CodeZvw, wn.CodeInvloedVpl, wn.PAPensioenfonds_id,        wg.EigenRisicodragerWGA, "
    "wg.EigenRisicodragerZWFlex   FROM Werknemersgegevens wn, Werkgever wg  WHERE wn.Werkgeversnummer = "
    "wg.Werkgeversnummer    AND wn.Werkgeversnummer = :WGNr    AND wn.Werknemersnummer = :WNNr ";

bool isPensioenRegeltype(int regeltype)
{
    return regeltype == 128 || regeltype == 256 || regeltype == 512 || regeltype == 1024;
}

// The pension attributes of a tax line and the pension fund columns they come from.
const std::pair<const char*, const char*> PensioenTekstKolommen[] = {
    {"PAProductKenmerk", "ProductKenmerk"},
    {"PAFormulePensioengevendLoon", "FormulePensioengevendLoon"},
    {"PARegelingVariant", "RegelingVariant"},
};
const std::pair<const char*, const char*> PensioenGetalKolommen[] = {
    {"PAToetredingsLeeftijd", "ToetredingsLeeftijd"},
    {"PAMomentVanToetreding", "MomentVanToetreding"},
    {"PAEindeOpbouwLeeftijd", "EindeOpbouwLeeftijd"},
};

// The pension attributes of one pension fund, read once per run: three texts, then three integers.
struct PensioenAttributen {
    db::Value waarden[6];
};

// What the tax lines of one employee take from the employee's 2024 data.
struct WerknemerGegevens {
    PremieGegevens premies;
    const PensioenAttributen* pensioen = nullptr;
};

const char* const OudeDatabase = "pxl_oud";

// A stored percentage as a total counts it: empty, or text that is no number, counts as 0.
double alsPercentage(const db::Value& waarde, db::FieldType type)
{
    try {
        return db::valueAsFloat(waarde, type);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string kolomNaam(const std::string& naam)
{
    return "\"" + naam + "\"";
}

// Copies the newest version of every selected employee's tax lines or tax data of last year with one
// statement per employer, from the 2023 database attached to the working copy's connection. Each row gets
// what the row-by-row rules give it: the 2024 employer number, 31-12-9999 as start and restore date and, for
// tax lines, the wage component's 2024 number, the 2024 premium percentage and the pension attributes;
// those rules are SQL functions carried out here.
class HeffingsConversie {
public:
    HeffingsConversie(run::Conversion& conversion, std::string tabel)
        : m_conversion(conversion), m_tabel(std::move(tabel)), m_regels(db::toLower(m_tabel) == "heffingsregels"),
          m_gegevens(db::toLower(m_tabel) == "heffingsgegevens"), m_pensioenfonds(conversion.newConn, PensioenfondsSql),
          m_werknemer(conversion.newConn, WerknemerSql),
          m_doelInfo(conversion.newConn.tableInfo(m_tabel)), m_bronInfo(conversion.oldConn.tableInfo(m_tabel))
    {
    }

    void run()
    {
        db::Connection& conn = m_conversion.newConn;
        using Args = std::span<const db::Value>;
        const db::ScalarFunction f1(conn, "pxl_heffing_neemt", 4, [this](Args a) { return this->neemt(a); });
        const db::ScalarFunction f2(conn, "pxl_heffing_looncomponent", 3, [this](Args a) { return nieuwLC(a); });
        const db::ScalarFunction f3(conn, "pxl_heffing_percentage", 5, [this](Args a) { return nieuwPct(a); });
        const db::ScalarFunction f4(conn, "pxl_heffing_pensioen", 2, [this](Args a) { return pensioenWaarde(a); });
        const db::ScalarFunction f7(conn, "pxl_heffing_uit_pensioenfonds", 2,
                                    [this](Args a) { return uitPensioenfonds(a); });
        const db::ScalarFunction f5(conn, "pxl_heffing_svdagen", 3, [this](Args a) { return svdagenWaarde(a); });
        const db::ScalarFunction f6(conn, "pxl_heffing_opslag", 2, [this](Args a) { return alsOpslag(a); });
        bouwInsert();

        db::Query werknemers(conn, "SELECT DISTINCT Werkgeversnummer, Werknemersnummer   FROM "
                                   "Werknemersgegevens  ORDER by Werkgeversnummer, Werknemersnummer");
        werknemers.open();
        m_conversion.status("Bijwerken tabel " + m_tabel);
        const long long totaal = werknemers.recordCount();
        const std::string aantal = std::to_string(totaal);
        const db::Field werkgever = werknemers.field("Werkgeversnummer");
        const db::Field werknemer = werknemers.field("Werknemersnummer");
        run::RunState& state = m_conversion.state;
        int teller = 0;
        while (!werknemers.eof() && !state.Annuleren) {
            // The employees of one 2024 employer, which the step converts together.
            const int nieuwWerkgeversnummer = werkgever.asInteger();
            const int werkgeversnummer = state.GetOldWGNummer(nieuwWerkgeversnummer);
            const bool werkgeverGekozen = state.IsGeselecteerd(werkgeversnummer, -1);
            std::vector<int> groep;
            std::string gekozen; // the chosen employees as a JSON array, in their order
            m_werknemers.clear();
            for (; !werknemers.eof() && werkgever.asInteger() == nieuwWerkgeversnummer; werknemers.next()) {
                const int werknemersnummer = werknemer.asInteger();
                groep.push_back(werknemersnummer);
                if (!werkgeverGekozen || !state.IsGeselecteerd(werkgeversnummer, werknemersnummer))
                    continue;
                gekozen += (gekozen.empty() ? "[" : ",") + std::to_string(werknemersnummer);
                if (m_regels)
                    m_werknemers.emplace(werknemersnummer, leesWerknemer(nieuwWerkgeversnummer, werknemersnummer));
            }
            if (!gekozen.empty())
                converteerWerkgever(werkgeversnummer, nieuwWerkgeversnummer, gekozen + "]");
            for (std::size_t i = 0; i < groep.size(); ++i) {
                ++teller;
                m_conversion.interaction.setRowProgress(teller, totaal);
                m_conversion.status(m_tabel + " (" + std::to_string(teller) + " / " + aantal + ")");
            }
        }
        werknemers.close();
    }

private:
    void converteerWerkgever(int werkgeversnummer, int nieuwWerkgeversnummer, const std::string& werknemers)
    {
        m_werkgeversnummer = werkgeversnummer;
        m_laatsteLc.reset();
        if (!m_bronZonderDoel.empty()) {
            // Last year's column would lose its data: refused as soon as there is a row to copy.
            m_probe->bind(1, db::Value{std::int64_t{werkgeversnummer}});
            m_probe->bind(3, db::Value{werknemers});
            const bool heeftRijen = m_probe->step();
            m_probe->reset();
            if (heeftRijen)
                throw db::DbError("Field '" + m_bronZonderDoel.front() + "' not found in table \"" + m_tabel + "\"");
        }
        m_insert->bind(1, db::Value{std::int64_t{werkgeversnummer}});
        m_insert->bind(2, db::toStorage(db::Value{std::int64_t{nieuwWerkgeversnummer}}, m_werkgeverType));
        m_insert->bind(3, db::Value{werknemers});
        m_insert->step();
        m_insert->reset();
    }

    // The statement that copies one employer's rows: ?1 the 2023 employer, ?2 its 2024 number (as stored), ?3
    // the chosen employees.
    void bouwInsert()
    {
        kolomType(m_doelInfo, "Werkgeversnummer", m_tabel);
        kolomType(m_doelInfo, "Ingangsdatum", m_tabel);
        kolomType(m_doelInfo, "Hersteldatum", m_tabel);
        if (m_gegevens)
            m_svdagenType = kolomType(m_doelInfo, "svdagen", m_tabel);
        if (m_regels) {
            for (const char* naam : {"cumulatief", "Looncomponentnummer", "Kolomnummer", "Percentage"})
                kolomType(m_doelInfo, naam, m_tabel);
            for (const auto& [kolom, bron] : PensioenTekstKolommen)
                kolomType(m_doelInfo, kolom, m_tabel);
            for (const auto& [kolom, bron] : PensioenGetalKolommen)
                kolomType(m_doelInfo, kolom, m_tabel);
            kolomType(m_doelInfo, "Regeltype", m_tabel);
            m_fondsBronType = bronKolomType("Fondsnummer");
            m_kolomBronType = bronKolomType("Kolomnummer");
            m_nummerBronType = bronKolomType("Looncomponentnummer");
            m_percentageBronType = bronKolomType("Percentage");
            m_regeltypeBronType = bronKolomType("Regeltype");
        }
        const std::string bron = std::string(OudeDatabase) + "." + kolomNaam(m_tabel);
        // The newest version of each chosen employee: the latest start date that equals its restore date, of
        // the ordinary tax type. Employee by employee (CROSS JOIN keeps that order) through the version index.
        const std::string versie = " AND Ingangsdatum = Hersteldatum AND Heffingstype = 0";
        const std::string nieuwsteRijen =
            "(SELECT e.value AS wn, (SELECT Ingangsdatum FROM " + bron + " WHERE Werkgeversnummer = ?1 AND "
            "Werknemersnummer = e.value" + versie + " ORDER BY Ingangsdatum DESC LIMIT 1) AS datum FROM json_each(?3) e "
            "LIMIT -1) n CROSS JOIN " + bron + " r ON r.Werkgeversnummer = ?1 AND r.Werknemersnummer = n.wn AND "
            "r.Ingangsdatum = n.datum AND r.Hersteldatum = n.datum AND r.Heffingstype = 0";
        // Whether a tax line takes the employee's pension scheme, once per line for its six columns.
        const std::string pensioenVlag =
            m_regels ? ", pxl_heffing_uit_pensioenfonds(r.Werknemersnummer, r.Regeltype) AS pxl_pensioen"
                     : std::string();

        const db::Value maxDatum = db::fromDateTime(db::MaxDatum);
        std::string kolommen;
        std::string waarden;
        std::vector<db::Value> vasteWaarden; // bound after ?1 to ?3
        auto voegToe = [&](const std::string& naam, const std::string& expressie) {
            kolommen += (kolommen.empty() ? "" : ", ") + kolomNaam(naam);
            waarden += (waarden.empty() ? "" : ", ") + expressie;
        };
        auto vasteWaarde = [&](const db::Value& waarde) {
            vasteWaarden.push_back(waarde);
            return "?" + std::to_string(vasteWaarden.size() + 3);
        };
        auto bronKolom = [&](const std::string& naam) { return "r." + kolomNaam(naam); };

        for (const db::ColumnInfo& doel : m_doelInfo.columns) {
            const std::string naam = db::toLower(doel.name);
            const int b = m_bronInfo.indexOf(doel.name);
            const std::string bronNaam = b >= 0 ? m_bronInfo.columns[static_cast<std::size_t>(b)].name : "";
            const db::FieldType bronType = b >= 0 ? m_bronInfo.columns[static_cast<std::size_t>(b)].type
                                                  : db::FieldType::Unknown;
            if (naam == "werkgeversnummer") {
                m_werkgeverType = doel.type;
                voegToe(doel.name, "?2");
            } else if (naam == "ingangsdatum" || naam == "hersteldatum") {
                voegToe(doel.name, vasteWaarde(db::toStorage(maxDatum, doel.type)));
            } else if (m_regels && naam == "cumulatief") {
                voegToe(doel.name, vasteWaarde(db::toStorage(0.0, doel.type)));
            } else if (m_regels && naam == "kolomnummer") {
                m_kolomType = doel.type;
                voegToe(doel.name, "pxl_heffing_looncomponent(r.Kolomnummer, r.Looncomponentnummer, 0)");
            } else if (m_regels && naam == "looncomponentnummer") {
                m_nummerType = doel.type;
                voegToe(doel.name, "pxl_heffing_looncomponent(r.Kolomnummer, r.Looncomponentnummer, 1)");
            } else if (m_regels && naam == "percentage") {
                m_percentageType = doel.type;
                const std::string bronWaarde = b >= 0 ? bronKolom(bronNaam) : "NULL";
                voegToe(doel.name, "pxl_heffing_percentage(r.Werknemersnummer, r.Kolomnummer, "
                                   "r.Looncomponentnummer, " + bronWaarde + ", " +
                                       (b >= 0 ? kopie(bronWaarde, bronType, doel.type) : "NULL") + ")");
            } else if (m_regels && pensioenIndex(naam) >= 0) {
                const int i = pensioenIndex(naam);
                m_pensioenTypes[i] = doel.type;
                const db::Value zonder = i < 3 ? db::toStorage(std::string(), doel.type)
                                               : db::toStorage(std::int64_t{-1}, doel.type);
                voegToe(doel.name, "CASE WHEN k.pxl_pensioen THEN pxl_heffing_pensioen(r.Werknemersnummer, " +
                                       std::to_string(i) + ") ELSE " + vasteWaarde(zonder) + " END");
            } else if (b >= 0) {
                std::string waarde = kopie(bronKolom(bronNaam), bronType, doel.type);
                if (m_gegevens && naam == "svdagen")
                    waarde = "pxl_heffing_svdagen(r.Werknemersnummer, " + bronKolom(bronNaam) + ", " + waarde + ")";
                voegToe(doel.name, waarde);
            }
        }
        for (const db::ColumnInfo& kolom : m_bronInfo.columns) {
            if (m_doelInfo.indexOf(kolom.name) < 0)
                m_bronZonderDoel.push_back(kolom.name);
            else
                m_conversion.newConn.noteCarriedColumn(m_tabel, kolom.name);
        }

        const std::string filter =
            m_regels ? "pxl_heffing_neemt(r.Werknemersnummer, r.Fondsnummer, r.Kolomnummer, r.Looncomponentnummer)"
                     : "pxl_heffing_neemt(NULL, NULL, NULL, NULL)";
        const std::string volgorde = m_regels ? "r.Werknemersnummer, r.Kolomnummer, r.Looncomponentnummer, r.rowid"
                                              : "r.Werknemersnummer, r.rowid";
        // The rows taken are put in order by their keys alone (kept apart by LIMIT, so that the order holds),
        // and only then read whole, one by one, to be written: the sort never carries whole rows.
        const std::string sleutels = "(SELECT r.rowid AS pxl_rij" + pensioenVlag + " FROM " + nieuwsteRijen +
                                     " WHERE " + filter + " ORDER BY " + volgorde + " LIMIT -1) k";
        const std::string sql = "INSERT INTO main." + kolomNaam(m_tabel) + " (" + kolommen + ") SELECT " + waarden +
                                " FROM " + sleutels + " CROSS JOIN " + bron + " r ON r.rowid = k.pxl_rij";
        m_insert.emplace(m_conversion.newConn.handle(), sql);
        for (std::size_t i = 0; i < vasteWaarden.size(); ++i)
            m_insert->bind(static_cast<int>(i) + 4, vasteWaarden[i]);
        if (!m_bronZonderDoel.empty())
            m_probe.emplace(m_conversion.newConn.handle(), "SELECT 1 FROM " + nieuwsteRijen + " LIMIT 1");
    }

    // A copied column: as it is, or in the storage form of the 2024 column when the two types differ.
    std::string kopie(const std::string& expressie, db::FieldType bron, db::FieldType doel)
    {
        if (bron == doel)
            return expressie;
        return "pxl_heffing_opslag(" + expressie + ", " + std::to_string(static_cast<int>(doel)) + ")";
    }

    // The type of a column the step needs, which the table must have.
    static db::FieldType kolomType(const db::TableInfo& info, const char* naam, const std::string& tabel)
    {
        const int index = info.indexOf(naam);
        if (index < 0)
            throw db::DbError("Field '" + std::string(naam) + "' not found in table \"" + tabel + "\"");
        return info.columns[static_cast<std::size_t>(index)].type;
    }
    db::FieldType bronKolomType(const char* naam) const { return kolomType(m_bronInfo, naam, m_tabel); }

    static int pensioenIndex(const std::string& naam)
    {
        int i = 0;
        for (const auto& [kolom, bron] : PensioenTekstKolommen) {
            if (db::equalsIgnoringCase(naam, kolom))
                return i;
            ++i;
        }
        for (const auto& [kolom, bron] : PensioenGetalKolommen) {
            if (db::equalsIgnoringCase(naam, kolom))
                return i;
            ++i;
        }
        return -1;
    }

    // Every row the newest-version query gives is read; a tax line is taken when it belongs to no fund (an
    // empty fund number is none) and its wage component has a 2024 number.
    db::Value neemt(std::span<const db::Value> a)
    {
        m_conversion.oldConn.noteRowRead();
        if (!m_regels)
            return std::int64_t{1};
        controleer(a[1], "Fondsnummer", db::ValueKind::WholeNumber, db::NullIs::Allowed, a[0]);
        if (db::valueAsInteger(a[1], m_fondsBronType) != 0)
            return std::int64_t{0};
        controleer(a[2], "Kolomnummer", db::ValueKind::WholeNumber, db::NullIs::Refused, a[0]);
        controleer(a[3], "Looncomponentnummer", db::ValueKind::WholeNumber, db::NullIs::Refused, a[0]);
        return std::int64_t{nieuwLooncomponent(a[2], a[3]).looncomponentnummer > 0 ? 1 : 0};
    }

    // A value of the row the step computes with, checked where it does so; the background checks see to the
    // values its SQL compares.
    void controleer(const db::Value& waarde, const char* kolom, db::ValueKind soort, db::NullIs leeg,
                    const db::Value& werknemer) const
    {
        if (db::invalidBecause(waarde, soort, leeg))
            db::checkValue(waarde, kolom, soort, leeg,
                           {m_tabel, m_werkgeversnummer, db::valueAsInteger(werknemer, db::FieldType::Integer)});
    }

    run::NieuwLooncomponent nieuwLooncomponent(const db::Value& kolom, const db::Value& nummer)
    {
        return nieuwLooncomponent(static_cast<int>(db::valueAsInteger(kolom, m_kolomBronType)),
                                  static_cast<int>(db::valueAsInteger(nummer, m_nummerBronType)));
    }

    run::NieuwLooncomponent nieuwLooncomponent(int k, int n)
    {
        if (!m_laatsteLc || m_laatsteLc->first != std::make_pair(k, n))
            m_laatsteLc.emplace(std::make_pair(k, n), m_conversion.state.GetNewWGLooncomponentVoorRekeningnummers(
                                                          m_werkgeversnummer, k, n));
        return m_laatsteLc->second;
    }

    db::Value nieuwLC(std::span<const db::Value> a)
    {
        const run::NieuwLooncomponent nieuw = nieuwLooncomponent(a[0], a[1]);
        if (std::get<std::int64_t>(a[2]) == 0)
            return db::toStorage(std::int64_t{nieuw.kolomnummer}, m_kolomType);
        return db::toStorage(std::int64_t{nieuw.looncomponentnummer}, m_nummerType);
    }

    const WerknemerGegevens& werknemer(const db::Value& nummer)
    {
        static const WerknemerGegevens Geen;
        const auto gevonden = m_werknemers.find(static_cast<int>(db::valueAsInteger(nummer, db::FieldType::Integer)));
        return gevonden == m_werknemers.end() ? Geen : gevonden->second;
    }

    // The 2024 premium percentage, or the copied one for a line that keeps its percentage.
    db::Value nieuwPct(std::span<const db::Value> a)
    {
        const int kolom = static_cast<int>(db::valueAsInteger(a[1], m_kolomBronType));
        const int nummer = static_cast<int>(db::valueAsInteger(a[2], m_nummerBronType));
        // Last year's percentage counts only where the rule compares it; elsewhere it is copied as it is.
        double percentage2023 = 0;
        if (leestPercentage2023(kolom, nummer)) {
            controleer(a[3], "Percentage", db::ValueKind::Amount, db::NullIs::Allowed, a[0]);
            percentage2023 = db::valueAsFloat(a[3], m_percentageBronType);
        }
        db::Value geschreven = a[4];
        if (const auto nieuw = premiePercentage2024(kolom, nummer, percentage2023, werknemer(a[0]).premies))
            geschreven = db::toStorage(*nieuw, m_percentageType);
        telPercentage(a[0], kolom, nummer, a[3], geschreven);
        return geschreven;
    }

    // Adds one line to what the reconciliation of money compares, per employee and wage component: last year's
    // percentage and the one written.
    void telPercentage(const db::Value& werknemer, int kolom, int nummer, const db::Value& oud, const db::Value& nieuw)
    {
        const run::NieuwLooncomponent lc = nieuwLooncomponent(kolom, nummer);
        m_conversion.stepAmounts.taxLinePercentages
            .add({m_werkgeversnummer, static_cast<int>(db::valueAsInteger(werknemer, db::FieldType::Integer)),
                  lc.kolomnummer, lc.looncomponentnummer})
            .addLine(kolom, nummer, alsPercentage(oud, m_percentageBronType), alsPercentage(nieuw, m_percentageType));
    }

    // The line type is read for an employee with a pension scheme only; an empty one is no pension type.
    db::Value uitPensioenfonds(std::span<const db::Value> a)
    {
        if (werknemer(a[0]).pensioen == nullptr)
            return std::int64_t{0};
        controleer(a[1], "Regeltype", db::ValueKind::WholeNumber, db::NullIs::Allowed, a[0]);
        const int regeltype = static_cast<int>(db::valueAsInteger(a[1], m_regeltypeBronType));
        return std::int64_t{isPensioenRegeltype(regeltype) ? 1 : 0};
    }

    db::Value pensioenWaarde(std::span<const db::Value> a)
    {
        const int i = static_cast<int>(std::get<std::int64_t>(a[1]));
        return db::toStorage(werknemer(a[0]).pensioen->waarden[i], m_pensioenTypes[i]);
    }

    // ?1 the employee, ?2 the stored value, ?3 the value as copied.
    db::Value svdagenWaarde(std::span<const db::Value> a)
    {
        controleer(a[1], "svdagen", db::ValueKind::Amount, db::NullIs::Allowed, a[0]);
        if (!db::isNull(a[2]) && db::valueAsFloat(a[2], m_svdagenType) == 21.75)
            return db::toStorage(21.67, m_svdagenType);
        return a[2];
    }

    db::Value alsOpslag(std::span<const db::Value> a)
    {
        return db::toStorage(a[0], static_cast<db::FieldType>(std::get<std::int64_t>(a[1])));
    }

    // The employee's premium data and pension scheme from the working copy; an employee without a row (or
    // whose employer row is missing) has none.
    WerknemerGegevens leesWerknemer(int nieuwWerkgeversnummer, int werknemersnummer)
    {
        WerknemerGegevens gegevens;
        m_werknemer.param("WGNr").setInteger(nieuwWerkgeversnummer);
        m_werknemer.param("WNNr").setInteger(werknemersnummer);
        m_werknemer.open();
        gegevens.premies = premieGegevens();
        int pensioenfonds = -1;
        if (!m_werknemer.eof() && !m_werknemer.field("PAPensioenfonds_id").isNull())
            pensioenfonds = m_werknemer.field("PAPensioenfonds_id").asInteger();
        m_werknemer.close();
        if (pensioenfonds != -1)
            gegevens.pensioen = pensioenAttributen(pensioenfonds);
        return gegevens;
    }

    // The employee's premium data; an employee without a row (or whose employer row is missing) has none.
    PremieGegevens premieGegevens()
    {
        PremieGegevens gegevens;
        if (m_werknemer.eof())
            return gegevens;
        gegevens.codeZvw = m_werknemer.field("CodeZvw").asString();
        gegevens.eigenRisicodragerWGA = m_werknemer.field("EigenRisicodragerWGA").asBoolean();
        gegevens.eigenRisicodragerZWFlex = m_werknemer.field("EigenRisicodragerZWFlex").asBoolean();
        const int sector = m_werknemer.field("SectorCd").asInteger();
        gegevens.sectorpremieWGA = sectorpremie(sector, employers::SectorPercentageWGA);
        gegevens.sectorpremieZWFlex = sectorpremie(sector, employers::SectorPercentageZWFlex);
        return gegevens;
    }

    // The attributes of a pension fund of the working copy, or nullptr when it has no such fund; each fund
    // is read once.
    const PensioenAttributen* pensioenAttributen(int id)
    {
        const auto gevonden = m_pensioenAttributen.find(id);
        if (gevonden != m_pensioenAttributen.end())
            return gevonden->second ? &*gevonden->second : nullptr;
        std::optional<PensioenAttributen> attributen;
        m_pensioenfonds.param("id").setInteger(id);
        m_pensioenfonds.open();
        if (!m_pensioenfonds.eof()) {
            attributen.emplace();
            int i = 0;
            for (const auto& [kolom, bron] : PensioenTekstKolommen)
                attributen->waarden[i++] = m_pensioenfonds.field(bron).value();
            for (const auto& [kolom, bron] : PensioenGetalKolommen)
                attributen->waarden[i++] = m_pensioenfonds.field(bron).value();
        }
        CloseIfActive(m_pensioenfonds);
        const auto& opgeslagen = m_pensioenAttributen.emplace(id, attributen).first->second;
        return opgeslagen ? &*opgeslagen : nullptr;
    }

    // The constants database does not change during a run: each sector is looked up once.
    double sectorpremie(int sector, int soort)
    {
        const auto sleutel = std::make_pair(sector, soort);
        const auto gevonden = m_sectorpremies.find(sleutel);
        if (gevonden != m_sectorpremies.end())
            return gevonden->second;
        const double percentage = employers::GetSectorpremiePercentage(m_conversion, sector, soort);
        m_sectorpremies.emplace(sleutel, percentage);
        return percentage;
    }

    run::Conversion& m_conversion;
    std::string m_tabel;
    bool m_regels;
    bool m_gegevens;
    db::Query m_pensioenfonds;
    db::Query m_werknemer;
    const db::TableInfo& m_doelInfo;
    const db::TableInfo& m_bronInfo;
    std::optional<db::Statement> m_insert;
    std::optional<db::Statement> m_probe;
    std::vector<std::string> m_bronZonderDoel;

    // The employer being converted, its chosen employees' data and the last wage component looked up.
    int m_werkgeversnummer = 0;
    std::unordered_map<int, WerknemerGegevens> m_werknemers;
    std::optional<std::pair<std::pair<int, int>, run::NieuwLooncomponent>> m_laatsteLc;

    db::FieldType m_werkgeverType = db::FieldType::Integer;
    db::FieldType m_kolomType = db::FieldType::Integer, m_nummerType = db::FieldType::Integer;
    db::FieldType m_percentageType = db::FieldType::Float, m_percentageBronType = db::FieldType::Float;
    db::FieldType m_kolomBronType = db::FieldType::Integer, m_nummerBronType = db::FieldType::Integer;
    db::FieldType m_fondsBronType = db::FieldType::Integer, m_regeltypeBronType = db::FieldType::Integer;
    db::FieldType m_svdagenType = db::FieldType::Float;
    db::FieldType m_pensioenTypes[6] = {};

    std::map<int, std::optional<PensioenAttributen>> m_pensioenAttributen;
    std::map<std::pair<int, int>, double> m_sectorpremies;
};

} // namespace

void StartHeffingsControles(run::Conversion& conversion)
{
    if (conversion.state.Annuleren)
        return;
    // The chosen employees per 2023 employer, as JSON arrays for the checks' statements.
    std::map<int, std::string> gekozen;
    for (const run::TWerkgever& werkgever : conversion.state.GeselecteerdeWerkgevers)
        gekozen[werkgever.Werkgeversnummer];
    for (const run::TWerknemer& werknemer : conversion.state.GeselecteerdeWerknemers)
        if (const auto lijst = gekozen.find(werknemer.Werkgeversnummer); lijst != gekozen.end())
            lijst->second += (lijst->second.empty() ? "" : ",") + std::to_string(werknemer.Werknemersnummer);
    conversion.checkBeside([gekozen](db::Connection& oud) {
        for (const auto& [werkgever, werknemers] : gekozen) {
            const std::string lijst = "[" + werknemers + "]";
            controleerHeffingsRegelVersies(oud, werkgever, lijst);
            controleerHeffingsVersies(oud, "HeffingsGegevens", werkgever, lijst);
            controleerFondsDeelnames(oud, werkgever);
        }
    });
}

void ConvertHeffingsTabel(run::Conversion& conversion, const std::string& tabel)
{
    if (conversion.state.Annuleren)
        return;
    try {
        const db::AttachedDatabase oud(conversion.newConn, conversion.oldConn.file(), OudeDatabase);
        db::Transaction transaction(conversion.newConn);
        {
            HeffingsConversie stap(conversion, tabel);
            stap.run();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        employers::ConversieAfbreken(conversion.interaction, tabel + " conversie mislukt.", tabel, error);
    }
}

} // namespace pxl::wagecomponents
