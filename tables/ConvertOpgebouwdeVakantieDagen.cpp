/*
 * Rebuilds the 2024 holiday balances per employee from the 2023 data. A head start may run
 * earlier: it lists the employees, starts a check of their pay lines and leaves a replay object on
 * the conversion. The step takes that object over, walks the same employee query and asks it for
 * each result by position; where it gets none, it computes the balances itself. Either way the
 * employee's rows are replaced and the amounts left out are stored for the reconciliation, with
 * all writes to the 2024 database in one transaction.
 */
#include "tables/ConvertOpgebouwdeVakantieDagen.h"

#include "db/ConnectDatabase.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/ValueChecks.h"
#include "run/Conversion.h"
#include "tables/VakantieOpbouwControle.h"
#include "tables/Vakantiedagen.h"
#include "tables/VakantiedagenVooruit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pxl::tables {

namespace {

const char* const Tabel = "OpgebouwdeVakantieDagen";
// The table's name as the step's status texts spell it.
const char* const TabelInStatus = "OpgebouwdevakantieDagen";

// The head start and the step both run this text, so that the position of an employee in one list
// fits the other; change it for both or for neither. DISTINCT is needed because WerknemersGegevens
// can hold several versions of one employee, who must be handled once.
const char* const WerknemersSql =
    "SELECT distinct WN.Werkgeversnummer, WN.Werknemersnummer   FROM Werkgever WG, WerknemersGegevens WN  "
    "WHERE WG.Werkgeversnummer = WN.Werkgeversnummer    AND WG.RegelingVakantieDgnToepassen = True ";

const char* const InsertSql =
    "INSERT INTO OpgebouwdeVakantieDagen  ( Werkgeversnummer, Werknemersnummer, DatumOpbouw, Wettelijk, "
    "DatumVerval, VakantieDagen, VakantieUren)  VALUES (:Werkgeversnummer, :Werknemersnummer, :DatumOpbouw, "
    ":Wettelijk, :DatumVerval, :VakantieDagen, :VakantieUren) ";

const char* const DeleteSql = "DELETE FROM OpgebouwdeVakantieDagen  WHERE Werkgeversnummer = :WerkgeversNummer "
                              "and Werknemersnummer = :Werknemersnummer";

class VakantiedagenConversie {
  public:
    // The exchange takes the replay out of the conversion and leaves null there, so this object's
    // lifetime decides how long the step holds on to it, also when an exception ends the step. The
    // replay reads 2023 data, as does m_vakantiedagen; the three queries work on the 2024
    // database.
    explicit VakantiedagenConversie(run::Conversion& conversion)
        : m_conversion(conversion), m_vakantiedagen(conversion.oldConn),
          m_werknemers(conversion.newConn, WerknemersSql), m_insert(conversion.newConn, InsertSql),
          m_delete(conversion.newConn, DeleteSql), m_vooruit(std::exchange(conversion.vakantiedagenVooruit, nullptr))
    {
    }

    void run()
    {
        const long long totaal = m_werknemers.recordCount();
        const std::string aantal = std::to_string(totaal);
        int teller = 0;
        // A cancel is looked at between employees only, so no employee is left with rows deleted
        // and not yet rewritten.
        for (m_werknemers.open(); !m_werknemers.eof() && !m_conversion.state.Annuleren; m_werknemers.next()) {
            // The counter is passed before it is raised: the first employee has position 0 and
            // shows up in the status as 1.
            converteer(m_werknemers.field(0).asInteger(), m_werknemers.field(1).asInteger(),
                       static_cast<std::size_t>(teller));
            ++teller;
            m_conversion.interaction.setRowProgress(teller, totaal);
            m_conversion.status(std::string("Kopiëren ") + TabelInStatus + " (" + std::to_string(teller) + " / " +
                                aantal + ")");
        }
        m_werknemers.close();
        // The replay was given the database file rather than this connection, so the tables it
        // read are reported to oldConn here.
        if (m_vooruit)
            m_conversion.oldConn.noteTablesRead(m_vooruit->stop());
    }

  private:
    // The 2024 number selects the rows to write, the 2023 number the data to read; the two can
    // differ for one employer.
    void converteer(int werkgeversnummer, int werknemersnummer, std::size_t positie)
    {
        const int oudWerkgeversnummer = m_conversion.state.GetOldWGNummer(werkgeversnummer);
        if (m_vooruit) {
            // The three numbers go along with the position, in the same order as in the list of
            // the head start. Without a result the code falls through to the computation below.
            if (auto saldi = m_vooruit->take(positie, {werkgeversnummer, werknemersnummer, oudWerkgeversnummer},
                                             m_conversion.keepWaiting())) {
                m_conversion.oldConn.noteRowsRead(saldi->rowsRead);
                schrijf(werkgeversnummer, werknemersnummer, saldi->result.resultaat);
                verantwoord(oudWerkgeversnummer, werknemersnummer, saldi->result.uitval);
                return;
            }
        }
        VakantiedagenSaldi saldi;
        try {
            // The employee comes before the employer here, the reverse of the other calls; both
            // are plain integers, so the compiler would not notice a swap.
            saldi = m_vakantiedagen.FillDataset(VakantiedagenJaar, VakantiedagenAfsluitdatum, VakantiedagenAfsluitdatum,
                                                werknemersnummer, oudWerkgeversnummer);
        } catch (const db::InvalidValue&) {
            // This handler has to stay ahead of the general one, which would otherwise catch the
            // error and add the numbers a second time.
            throw; // names its table, the 2023 employer, the employee and the column already
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string(error.what()) + " (werkgever " + std::to_string(werkgeversnummer) +
                                     ", in 2023 werkgever " + std::to_string(oudWerkgeversnummer) + ", werknemer " +
                                     std::to_string(werknemersnummer) + ")");
        }
        schrijf(werkgeversnummer, werknemersnummer, saldi.resultaat);
        verantwoord(oudWerkgeversnummer, werknemersnummer, saldi.uitval);
    }

    // Keeps what the replay left out for the reconciliation of money; an employer not converted in this run has
    // no 2023 data to account for.
    void verantwoord(int oudWerkgeversnummer, int werknemersnummer, const VakantiedagenUitval& uitval)
    {
        if (oudWerkgeversnummer < 0)
            return;
        const auto alsGetallen = [](const DagenEnUren& hoeveelheid) {
            return run::DaysAndHours{hoeveelheid.dagen.alsGetal(), hoeveelheid.uren.alsGetal()};
        };
        // Keyed by the 2023 employer number, unlike the rows written. The order is not booked,
        // expired, dropped, and a second result for the same key replaces the first instead of
        // adding to it.
        m_conversion.stepAmounts.holidayReplay[{oudWerkgeversnummer, werknemersnummer}] = {
            alsGetallen(uitval.nietGeboekt), alsGetallen(uitval.vervallen), alsGetallen(uitval.weggevallen)};
    }

    // Replaces the employee's rows by the balances; an employee without any balance keeps the rows.
    void schrijf(int werkgeversnummer, int werknemersnummer, const Grootboek& resultaat)
    {
        // This test must come before the delete, or an employee without balances would lose the
        // existing rows.
        if (resultaat.empty())
            return;
        m_delete.param("WerkgeversNummer").setInteger(werkgeversnummer);
        m_delete.param("Werknemersnummer").setInteger(werknemersnummer);
        m_delete.execute();
        for (const VakantieBoeking& saldo : resultaat) {
            m_insert.param("Werkgeversnummer").setInteger(werkgeversnummer);
            m_insert.param("Werknemersnummer").setInteger(werknemersnummer);
            m_insert.param("DatumOpbouw").setDateTime(saldo.datumOpbouw);
            // The ledger keeps this flag as text, the table as yes/no: "Ja" is stored as true,
            // "Nee" as false.
            m_insert.param("Wettelijk").setBoolean(TekstIsWaar(saldo.wettelijk));
            m_insert.param("DatumVerval").setDateTime(saldo.datumVerval);
            m_insert.param("VakantieDagen").setFloat(saldo.vakantieDagen.alsGetal());
            m_insert.param("VakantieUren").setFloat(saldo.vakantieUren.alsGetal());
            m_insert.execute();
        }
    }

    run::Conversion& m_conversion;
    Vakantiedagen m_vakantiedagen;
    db::Query m_werknemers;
    db::Query m_insert;
    db::Query m_delete;
    std::shared_ptr<VakantiedagenVooruit> m_vooruit; // the balances replayed ahead, when they were
};

// Starts the check of the pay lines the step adds up, beside the steps, for the employees it will walk.
void startOpbouwControles(run::Conversion& conversion, const std::vector<VakantiedagenWerknemer>& werknemers)
{
    std::map<int, std::string> perWerkgever; // per 2023 employer its employees, as a JSON array
    for (const VakantiedagenWerknemer& werknemer : werknemers)
        if (werknemer.oudWerkgeversnummer >= 0) {
            // Employees 3 and 8 of 2023 employer 7 give "3,8", which the check below wraps into
            // "[3,8]".
            std::string& lijst = perWerkgever[werknemer.oudWerkgeversnummer];
            lijst += (lijst.empty() ? "" : ",") + std::to_string(werknemer.werknemersnummer);
        }
    // The map is captured by value, so the check does not depend on this function's local
    // variables.
    conversion.checkBeside([perWerkgever](db::Connection& oud) {
        for (const auto& [werkgever, lijst] : perWerkgever)
            controleerVakantieOpbouw(oud, werkgever, "[" + lijst + "]", VakantiedagenJaar,
                                     VakantiedagenAfsluitdatum);
    });
}

} // namespace

// True only when the whole text, trimmed and in capitals, is in the list: " ja " becomes "JA" and
// counts, while an empty text, "0" or "JAZEKER" is false. The casts to unsigned char are needed
// because the character functions are undefined for negative values.
bool TekstIsWaar(std::string_view tekst)
{
    while (!tekst.empty() && std::isspace(static_cast<unsigned char>(tekst.front())))
        tekst.remove_prefix(1);
    while (!tekst.empty() && std::isspace(static_cast<unsigned char>(tekst.back())))
        tekst.remove_suffix(1);
    std::string hoofdletters(tekst);
    for (char& teken : hoofdletters)
        teken = static_cast<char>(std::toupper(static_cast<unsigned char>(teken)));
    static constexpr std::array<std::string_view, 8> Waar = {"JA", "YES", "J", "Y", "WAAR", "TRUE", "1", "-1"};
    return std::find(Waar.begin(), Waar.end(), hoofdletters) != Waar.end();
}

void StartVakantiedagenVooruit(run::Conversion& conversion)
{
    // An earlier replay is let go first, so that a cancel or a failure below leaves none for the
    // step to pick up.
    conversion.vakantiedagenVooruit.reset();
    if (conversion.state.Annuleren)
        return;
    try {
        std::vector<VakantiedagenWerknemer> werknemers;
        db::Query query(conversion.newConn, WerknemersSql);
        for (query.open(); !query.eof(); query.next()) {
            const int werkgeversnummer = query.field(0).asInteger();
            werknemers.push_back(
                {werkgeversnummer, query.field(1).asInteger(), conversion.state.GetOldWGNummer(werkgeversnummer)});
        }
        query.close();
        // Must precede the construction below, which moves the list away.
        startOpbouwControles(conversion, werknemers);
        conversion.vakantiedagenVooruit = std::make_shared<VakantiedagenVooruit>(
            conversion.oldConn.file(), VakantiedagenJaar, VakantiedagenAfsluitdatum, std::move(werknemers));
    } catch (const std::exception&) {
        // Only a head start: the step itself reads what it needs and reports what goes wrong.
    }
}

void ConvertOpgebouwdeVakantieDagen(run::Conversion& conversion)
{
    if (conversion.state.Annuleren) {
        conversion.vakantiedagenVooruit.reset();
        return;
    }
    conversion.status(std::string("Voorbereiden converteren ") + TabelInStatus);
    try {
        // Declared inside the try block, so after an error the transaction object is gone, without
        // a commit, before the handler shows its message.
        db::Transaction transaction(conversion.newConn);
        // Emptying the table also removes rows of employees the walk does not reach; without it,
        // schrijf replaces rows per employee only.
        if (conversion.state.Overschrijven)
            db::LeegTabel(conversion.newConn, Tabel, conversion.state, conversion.interaction);
        {
            // The inner block destroys the step, and with it its queries and the replay, before
            // the commit.
            VakantiedagenConversie stap(conversion);
            stap.run();
        }
        transaction.commit();
    } catch (const std::exception& error) {
        // The cause is shown here; the exception that goes on names only the table.
        conversion.interaction.showError("Converteren opgebouwde vakantiedagen niet gelukt.", error.what());
        throw std::runtime_error(std::string("Conversie afgebroken. De tabel \"") + Tabel +
                                 "\" kon niet succesvol worden geconverteerd.");
    }
}

} // namespace pxl::tables
