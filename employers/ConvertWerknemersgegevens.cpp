/*
 * Copies the newest version of each selected employee from the old database to the new one,
 * employer by employer. For each employer a first query lists the employees with their number of
 * versions, and a second then reads one employee's versions, newest first. vulRij fills a target
 * row from the current version, and converteerNieuwsteVersie decides which filled row is posted.
 * Both queries and the column lookups are set up once and reused with new parameters, and the
 * entry point wraps the whole walk in one transaction.
 */
#include "employers/ConvertWerknemersgegevens.h"

#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "employers/ConversieAfgebroken.h"
#include "employers/Pensioenfondsen.h"
#include "employers/Waardecontroles.h"
#include "employers/WerknemerStandaarden.h"
#include "run/Conversion.h"

#include <optional>
#include <string>
#include <vector>

namespace pxl::employers {

namespace {

// The 2024 columns the step sets by name, looked up once.
struct NieuweWerknemerKolommen {
    // caocode is looked up with findField, so that a new table without this column can be dealt
    // with later, in bereidKopieVoor.
    explicit NieuweWerknemerKolommen(db::Table& table)
        : werkgeversnummer(table.field("Werkgeversnummer")), ingangsdatum(table.field("Ingangsdatum")),
          hersteldatum(table.field("Hersteldatum")), caocode(table.findField("caocode")),
          nationaliteit(table.field("nationaliteit")), isolandcode(table.field("isolandcode")),
          codezvw(table.field("codezvw")), sofinummer(table.field("sofinummer")), lBoekdatum(table.field("LBoekdatum")),
          vUitDienstDatum(table.field("VUitDienstDatum")), nabetaling(table.field("Nabetaling")),
          codeRedenEindeArbov(table.field("CodeRedenEindeArbov")), paPensioenfondsId(table.field("PAPensioenfonds_id"))
    {
    }

    db::Field werkgeversnummer;
    db::Field ingangsdatum;
    db::Field hersteldatum;
    std::optional<db::Field> caocode;
    db::Field nationaliteit;
    db::Field isolandcode;
    db::Field codezvw;
    db::Field sofinummer;
    db::Field lBoekdatum;
    db::Field vUitDienstDatum;
    db::Field nabetaling;
    db::Field codeRedenEindeArbov;
    db::Field paPensioenfondsId;
};

// The employees of an employer with the number of versions each has, in number order.
const char* const WerknemerVersiesSql = "select [Werknemersnummer], count(*) as [Versies] from [Werknemersgegevens] "
                                  "where [Werkgeversnummer] = :WGNr group by [Werknemersnummer] "
                                  "order by [Werknemersnummer]";
// The versions of one employee, newest first: the version index read backwards, so only the newest are read.
const char* const VersiesSql = "select * from [Werknemersgegevens] where [Werkgeversnummer] = :WGNr "
                               "and [Werknemersnummer] = :WNNr order by [IngangsDatum] desc, [Hersteldatum] desc ";

class WerknemerConversie {
public:
    explicit WerknemerConversie(run::Conversion& conversion)
        : m_conversion(conversion), m_target(conversion.newConn, "Werknemersgegevens"),
          m_werknemers(conversion.oldConn, WerknemerVersiesSql), m_source(conversion.oldConn, VersiesSql),
          m_fondsen(conversion.newConn)
    {
        m_target.open();
        m_kolommen.emplace(m_target);
    }

    void run()
    {
        controleerWerkgevers(m_conversion.oldConn);
        // An employer can have several rows with different start dates; distinct keeps its
        // employees from being converted more than once.
        db::Query werkgevers(m_conversion.oldConn,
                             "select distinct [Werkgeversnummer] from [Werkgever] order by [Werkgeversnummer]");
        werkgevers.open();
        const db::Field nummer = werkgevers.field("Werkgeversnummer");
        // A cancelled run leaves both loops normally, so the rows posted up to then are committed.
        while (!werkgevers.eof() && !m_conversion.state.Annuleren) {
            const int werkgeversnummer = nummer.asInteger();
            if (m_conversion.state.IsGeselecteerd(werkgeversnummer, -1))
                converteerWerknemersVan(werkgeversnummer);
            werkgevers.next();
        }
        m_target.close();
    }

private:
    struct Werknemer {
        int nummer;
        int versies;
    };

    void converteerWerknemersVan(int werkgeversnummer)
    {
        controleerWerknemersVan(m_conversion.oldConn, werkgeversnummer);
        // The list is read in full and its query closed before the first conversion, because the
        // status needs the total number of rows from the start.
        std::vector<Werknemer> werknemers;
        int aantalRijen = 0;
        m_werknemers.param("WGNr").setInteger(werkgeversnummer);
        for (m_werknemers.open(); !m_werknemers.eof(); m_werknemers.next()) {
            werknemers.push_back({m_werknemers.field(0).asInteger(), m_werknemers.field(1).asInteger()});
            aantalRijen += werknemers.back().versies;
        }
        m_werknemers.close();
        const std::string nummerTekst = std::to_string(werkgeversnummer);
        const std::string aantal = std::to_string(aantalRijen);
        const int nieuwWerkgeversnummer = m_conversion.state.GetNewWGNummer(werkgeversnummer);
        int teller = 0;
        for (const Werknemer& werknemer : werknemers) {
            if (m_conversion.state.Annuleren)
                break;
            // An unselected employee is not converted but still counts below, so the status
            // reaches the total: with 3 and 2 versions it shows 3 / 5 and then 5 / 5.
            if (m_conversion.state.IsGeselecteerd(werkgeversnummer, werknemer.nummer))
                converteerNieuwsteVersie(werkgeversnummer, werknemer.nummer, nieuwWerkgeversnummer);
            // The status counts the rows of the employer, as a walk over all its versions would.
            teller += werknemer.versies;
            m_rijenGelezen += werknemer.versies;
            m_conversion.interaction.setRowProgress(m_rijenGelezen, 0);
            m_conversion.status("Werknemersgegevens " + nummerTekst + " (" + std::to_string(teller) + " / " + aantal +
                                ")");
        }
    }

    // Converts the newest version of the employee: the latest start date, then the latest correction date;
    // of versions equal in both the one stored first, the one the version index gives last.
    void converteerNieuwsteVersie(int werkgeversnummer, int werknemersnummer, int nieuwWerkgeversnummer)
    {
        m_source.param("WGNr").setInteger(werkgeversnummer);
        m_source.param("WNNr").setInteger(werknemersnummer);
        m_source.open();
        if (!m_copier)
            bereidKopieVoor();
        const db::Field ingangsdatum = m_source.field(m_ingangsdatum);
        const db::Field hersteldatum = m_source.field(m_hersteldatum);
        // The dates are held as values since the two fields follow the query as it moves on.
        const db::Value nieuwsteIngang = ingangsdatum.value();
        const db::Value nieuwsteHerstel = hersteldatum.value();
        // Fills a row, then looks one version ahead. If both dates equal the newest, the filled
        // row is dropped and a new one is filled from that version. With versions A and B sharing
        // the newest dates and C older, A is filled and cancelled, B is filled, and C ends the
        // loop.
        while (true) {
            vulRij(nieuwWerkgeversnummer);
            m_source.next();
            if (m_source.eof() || ingangsdatum.value() != nieuwsteIngang || hersteldatum.value() != nieuwsteHerstel)
                break;
            m_target.cancel();
        }
        m_source.close();
        // The row was filled before the query moved on, so it can be posted although the source is
        // already closed; one row per employee is posted.
        m_target.post();
    }

    // Works out once how the columns map and notes the first one without a destination. It does
    // not report that itself; vulRij does so before it appends a row.
    void bereidKopieVoor()
    {
        // caocode gets its own treatment below; soortvakantiebon is not carried into the new year.
        m_copier.emplace(m_source, m_target, std::initializer_list<std::string_view>{"caocode", "soortvakantiebon"});
        m_ingangsdatum = m_source.field("IngangsDatum").index();
        m_hersteldatum = m_source.field("Hersteldatum").index();
        // The index stays -1 when last year's table has no caocode, and vulRij then does not set
        // the new column.
        if (const auto caocode = m_source.findField("caocode"))
            m_caocode = caocode->index();
        // Every column of last year's row goes into the column of the same name: one the 2024 table
        // lacks would lose its data, so converting an employee then fails.
        if (!m_copier->unmatchedSourceColumns().empty())
            m_ontbrekendeKolom = m_copier->unmatchedSourceColumns().front();
        else if (m_caocode >= 0 && !m_kolommen->caocode)
            m_ontbrekendeKolom = m_source.fieldName(m_caocode);
    }

    // Fills the 2024 row from the current version; the caller posts it.
    void vulRij(int nieuwWerkgeversnummer)
    {
        if (!m_ontbrekendeKolom.empty())
            throw db::DbError("Field '" + m_ontbrekendeKolom + "' not found in table \"Werknemersgegevens\"");
        NieuweWerknemerKolommen& nieuw = *m_kolommen;
        m_target.append();
        // Everything after the copy replaces or completes what it brought over, so the copy has to
        // come first.
        m_copier->copy(m_source, m_target);
        // The old code is read as text and its translation stored as a number, which the plain
        // copy would not do.
        if (nieuw.caocode && m_caocode >= 0)
            nieuw.caocode->setInteger(CaoCodeVoorNieuwJaar(m_source.field(m_caocode).asString()));
        nieuw.werkgeversnummer.setInteger(nieuwWerkgeversnummer);
        nieuw.ingangsdatum.setDateTime(db::MaxDatum);
        nieuw.hersteldatum.setDateTime(db::MaxDatum);
        // These three defaults fill gaps only; a copied value stays.
        if (nieuw.nationaliteit.isNull())
            nieuw.nationaliteit.setInteger(1);
        if (nieuw.isolandcode.isNull())
            nieuw.isolandcode.setString("NL");
        if (nieuw.codezvw.isNull())
            nieuw.codezvw.setString("K");
        nieuw.sofinummer.setValue(SofinummerVoorNieuwJaar(nieuw.sofinummer.value(), nieuw.sofinummer.type()));
        nieuw.lBoekdatum.setDateTime(db::MaxDatum);
        nieuw.vUitDienstDatum.clear();
        nieuw.nabetaling.setBoolean(false);
        nieuw.codeRedenEindeArbov.clear();
        // An id that the new database does not know as a pension fund becomes -1.
        const int fondsId = nieuw.paPensioenfondsId.asInteger();
        if (BestaandPensioenfondsIdOfMinEen(m_fondsen, fondsId) != fondsId)
            nieuw.paPensioenfondsId.setInteger(-1);
    }

    run::Conversion& m_conversion;
    db::Table m_target;
    db::Query m_werknemers;
    db::Query m_source;
    PensioenfondsIds m_fondsen;
    std::optional<NieuweWerknemerKolommen> m_kolommen;
    std::optional<db::RowCopier> m_copier;
    // Column indexes in the versions query; -1 stands for not looked up yet and, for caocode, also
    // for absent.
    int m_ingangsdatum = -1;
    int m_hersteldatum = -1;
    int m_caocode = -1;
    // Empty as long as bereidKopieVoor found no column without a destination; a name in it makes
    // vulRij throw.
    std::string m_ontbrekendeKolom;
    long long m_rijenGelezen = 0; // of every employer, for the progress display
};

} // namespace

void ConvertWerknemersgegevens(run::Conversion& conversion)
{
    converteer<WerknemerConversie>(conversion, "Werknemer conversie mislukt.", "Werknemersgegevens");
}

} // namespace pxl::employers
