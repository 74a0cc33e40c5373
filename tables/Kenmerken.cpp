/*
 * Copies rows of kenmerk_waarden from the old database to the new one in two steps that share one
 * walk. Each step goes through kenmerkStap, which handles cancelling, the transaction and the
 * error report, and gives KenmerkKopie a query and a function that chooses rows. ConvertKenmerken
 * chooses by selected employer and employee; ConvertAlgemeneKenmerken takes a value without owner
 * only where the new table has none for that characteristic. The order of the steps therefore
 * matters: rows already copied by ConvertKenmerken keep the general value out.
 */
#include "tables/Kenmerken.h"

#include "db/ConnectDatabase.h"
#include "db/DateTime.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/RowCopier.h"
#include "db/Table.h"
#include "db/ValueChecks.h"
#include "run/Conversion.h"
#include "tables/StapAfbreken.h"

#include <functional>
#include <optional>

namespace pxl::tables {

namespace {

const std::string KenmerkTabel = "kenmerk_waarden";

// The walk both steps share: every row of the query is read, the chosen ones are appended with the
// identifier left to the working copy and the owner employer given by `eigenaar`.
class KenmerkKopie {
  public:
    using Keuze = std::function<bool(db::Query&)>;

    // The query is held by reference, so the caller sets its parameters before run and keeps it
    // alive meanwhile.
    KenmerkKopie(run::Conversion& conversion, db::Query& bron)
        : m_conversion(conversion), m_bron(bron), m_doel(conversion.newConn, KenmerkTabel)
    {
    }

    void run(const Keuze& kies, bool nieuwWerkgeversnummer)
    {
        m_doel.open();
        m_bron.open();
        const std::string aantal = std::to_string(m_bron.recordCount());
        const db::Field eigenaar1 = m_bron.field("Eigenaar_id1");
        int teller = 0;
        // Cancelling is seen between rows: the walk stops, closes both sides and returns without
        // an exception.
        while (!m_bron.eof() && !m_conversion.state.Annuleren) {
            if (kies(m_bron)) {
                // The columns are matched at the first chosen row, so a difference in layout
                // raises an error only when there is something to copy.
                if (!m_kopieerder)
                    bereidVoor();
                m_doel.append();
                m_kopieerder->copy(m_bron, m_doel);
                if (nieuwWerkgeversnummer) {
                    const int werkgever = eigenaar1.asInteger();
                    // The copy has just written the old number here, so this has to come between
                    // copy and post. An employer of 0 means no owner and is kept as it is.
                    m_eigenaar1->setInteger(werkgever == 0 ? 0 : m_conversion.state.GetNewWGNummer(werkgever));
                }
                m_doel.post();
            }
            m_conversion.status("Kopiëren " + KenmerkTabel + " (" + std::to_string(++teller) + " / " + aantal + ")");
            m_bron.next();
        }
        m_bron.close();
        m_doel.close();
    }

  private:
    void bereidVoor()
    {
        m_kopieerder.emplace(m_bron, m_doel, std::initializer_list<std::string_view>{"kenmerk_waarde_id"});
        // A source column without a counterpart stops the step, as its values would otherwise be
        // lost without notice.
        if (!m_kopieerder->unmatchedSourceColumns().empty())
            throw db::DbError("Field '" + m_kopieerder->unmatchedSourceColumns().front() + "' not found in table \"" +
                              KenmerkTabel + "\"");
        m_eigenaar1 = m_doel.field("Eigenaar_id1");
    }

    run::Conversion& m_conversion;
    db::Query& m_bron;
    db::Table m_doel;
    std::optional<db::RowCopier> m_kopieerder;
    std::optional<db::Field> m_eigenaar1;
};

template <class Work> void kenmerkStap(run::Conversion& conversion, const std::string& heading, Work&& work)
{
    if (conversion.state.Annuleren)
        return;
    conversion.status("Voorbereiden converteren " + KenmerkTabel);
    try {
        inEenTransactie(conversion.newConn, work);
    } catch (const std::exception& error) {
        StapAfbreken(conversion.interaction, heading, nietGeconverteerd(KenmerkTabel), error);
    }
}

} // namespace

void ConvertKenmerken(run::Conversion& conversion)
{
    kenmerkStap(conversion, "Converteren kenmerken niet gelukt.", [&] {
        // Emptying is part of the same transaction and comes before the walk, so that it does not
        // take the rows appended below.
        if (conversion.state.Overschrijven)
            db::LeegTabel(conversion.newConn, KenmerkTabel, conversion.state, conversion.interaction);
        db::Query bron(conversion.oldConn, "SELECT * "
                                           "  FROM Kenmerk_waarden "
                                           " WHERE Boekdatum = :Boekdatum "
                                           "   AND Eigenaar_id1 <> 0 "
                                           "   AND kenmerk_id <> :RedenEinde ");
        bron.param("Boekdatum").setDateTime(db::MaxDatum);
        bron.param("RedenEinde").setInteger(RedenEinde);
        const run::RunState& state = conversion.state;
        KenmerkKopie(conversion, bron)
            .run(
                [&](db::Query& rij) {
                    // The owners are an employer and an employee (0: none), which the copy selects by.
                    const db::RowPlace plaats{"Kenmerk_waarden", rij.field("Eigenaar_id1"), rij.field("Eigenaar_id2")};
                    // Both owners are checked before asInteger reads them: the employer must be a
                    // whole number, while the employee may also be NULL.
                    db::checkRowValue(*plaats.werkgever, db::ValueKind::WholeNumber, db::NullIs::Refused, plaats);
                    db::checkRowValue(*plaats.werknemer, db::ValueKind::WholeNumber, db::NullIs::Allowed, plaats);
                    const int werkgever = plaats.werkgever->asInteger();
                    const int werknemer = plaats.werknemer->asInteger();
                    // A value with employee 0 belongs to the employer as a whole, which the
                    // selection knows as employee -1: owners (12, 0) pass when IsGeselecteerd(12,
                    // -1) holds.
                    return state.IsGeselecteerd(werkgever, werknemer) ||
                           (werknemer == 0 && state.IsGeselecteerd(werkgever, -1));
                },
                true);
    });
}

bool ShouldConvertAlgemeneKenmerk(db::Connection& workingCopy, int kenmerkId, const std::unordered_set<int>& gedaan)
{
    // The set is consulted first, which saves the query for a characteristic this step has already
    // taken. The count below looks at every owner and booking date, so one employee's value is
    // enough to refuse the general one.
    if (gedaan.count(kenmerkId))
        return false;
    bool nieuw = false;
    metVoorvoegsel("ShouldConvertAlgemeneKenmerk", [&] {
        db::Query aantal(workingCopy, "SELECT COUNT(*) AS aantal "
                                      "  FROM kenmerk_waarden "
                                      " WHERE kenmerk_id = :kenmerk_id ");
        aantal.param("kenmerk_id").setInteger(kenmerkId);
        aantal.open();
        nieuw = aantal.field("aantal").asInteger() == 0;
        aantal.close();
    });
    return nieuw;
}

void ConvertAlgemeneKenmerken(run::Conversion& conversion)
{
    kenmerkStap(conversion, "Converteren algemene kenmerken niet gelukt.", [&] {
        // The inner query picks the highest identifier per characteristic and the join fetches its
        // full row: with identifiers 5 and 9 for one characteristic, only row 9 is read.
        db::Query bron(conversion.oldConn, "SELECT k.* "
                                           "  FROM Kenmerk_waarden k "
                                           "       INNER JOIN ( "
                                           "          SELECT kenmerk_id, MAX(kenmerk_waarde_id) AS MaxId "
                                           "            FROM kenmerk_waarden "
                                           "           WHERE Eigenaar_id1 = 0 "
                                           "             AND Eigenaar_id2 = 0 "
                                           "             AND Boekdatum = :Boekdatum "
                                           "             AND kenmerk_id <> :RedenEinde "
                                           "           GROUP BY kenmerk_id) k1 "
                                           "       ON k1.Maxid = k.kenmerk_waarde_id ");
        bron.param("Boekdatum").setDateTime(db::MaxDatum);
        // The reason of ending stays behind whoever owns it, the administration as a whole included.
        bron.param("RedenEinde").setInteger(RedenEinde);
        std::unordered_set<int> gedaan;
        KenmerkKopie(conversion, bron)
            .run(
                [&](db::Query& rij) {
                    const int kenmerk = rij.field("kenmerk_id").asInteger();
                    if (!ShouldConvertAlgemeneKenmerk(conversion.newConn, kenmerk, gedaan))
                        return false;
                    gedaan.insert(kenmerk);
                    return true;
                },
                false);
    });
}

} // namespace pxl::tables
