/*
 * Carries users without an end date from the old database to the new one, matched by name.
 * ConvertGebruikers runs the whole walk through inEenTransactie; GebruikersKopie counts the name
 * in the new database and then either updates the password, or inserts the user, reads the new
 * identifier and hands both identifiers to ConvertGebruikerRechten. That function writes over the
 * same new connection, so the rights follow the user they refer to.
 */
#include "tables/Gebruikers.h"

#include "db/Query.h"
#include "run/Conversion.h"
#include "tables/StapAfbreken.h"

namespace pxl::tables {

namespace {

// The statements of the user copy, prepared once for all users.
class GebruikersKopie {
  public:
    explicit GebruikersKopie(run::Conversion& conversion)
        : m_conversion(conversion),
          m_aantal(conversion.newConn, "SELECT Count(Id) As Aantal   FROM Gebruikers  WHERE Naam = :Naam"),
          m_toevoegen(conversion.newConn, " INSERT INTO Gebruikers    ( Naam, Wachtwoord, DatumAanv )  VALUES ( "
                                          ":Naam, :Wachtwoord, :DatumAanv ) "),
          m_wachtwoord(conversion.newConn, " UPDATE Gebruikers SET Wachtwoord = :Wachtwoord  WHERE Naam = :Naam"),
          m_identiteit(conversion.newConn, " SELECT @@Identity AS GebruikerId FROM Gebruikers ")
    {
    }

    void run()
    {
        db::Query gebruikers(m_conversion.oldConn, "SELECT * FROM Gebruikers  WHERE DatumEind IS NULL ");
        gebruikers.open();
        const db::Field id = gebruikers.field("Id");
        const db::Field naam = gebruikers.field("Naam");
        const db::Field wachtwoord = gebruikers.field("Wachtwoord");
        const db::Field datumAanv = gebruikers.field("DatumAanv");
        for (; !gebruikers.eof(); gebruikers.next()) {
            m_aantal.param("Naam").setString(naam.asString());
            m_aantal.open();
            // The count is taken anew for each user, so it also sees names this walk has inserted:
            // a second source row with such a name takes the update branch.
            const int bestaand = m_aantal.field("Aantal").asInteger();
            m_aantal.close();
            // A known name keeps its other columns and its rights; the continue passes over both
            // the insert and the rights copy below.
            if (bestaand > 0) {
                zet(m_wachtwoord.param("Wachtwoord"), wachtwoord);
                m_wachtwoord.param("Naam").setString(naam.asString());
                m_wachtwoord.execute();
                continue;
            }
            m_toevoegen.param("Naam").setString(naam.asString());
            zet(m_toevoegen.param("Wachtwoord"), wachtwoord);
            // The prepared insert serves all users, so the date is set or cleared on each pass
            // rather than left from the previous user.
            if (datumAanv.isNull())
                m_toevoegen.param("DatumAanv").clear();
            else
                m_toevoegen.param("DatumAanv").setDateTime(datumAanv.asDateTime());
            m_toevoegen.execute();
            // @@Identity gives the last identifier generated on the connection, so it has to be
            // read before ConvertGebruikerRechten inserts rows of its own.
            m_identiteit.open();
            const int nieuwId = m_identiteit.field("GebruikerId").asInteger();
            m_identiteit.close();
            ConvertGebruikerRechten(m_conversion, id.asInteger(), nieuwId);
        }
        gebruikers.close();
    }

  private:
    // A password goes over as stored, an empty one included.
    static void zet(db::Parameter& parameter, const db::Field& field)
    {
        if (field.isNull())
            parameter.clear();
        else
            parameter.setString(field.asString());
    }

    run::Conversion& m_conversion;
    db::Query m_aantal;
    db::Query m_toevoegen;
    db::Query m_wachtwoord;
    db::Query m_identiteit;
};

} // namespace

void ConvertGebruikerRechten(run::Conversion& conversion, int oudGebruikerId, int nieuwGebruikerId)
{
    conversion.status("Voorbereiden converteren gebruiker rechten");
    try {
        db::Query rechten(conversion.oldConn, "SELECT * FROM GebruikerRechten  WHERE GebruikerId = :GebruikerId ");
        rechten.param("GebruikerId").setInteger(oudGebruikerId);
        rechten.open();
        // A read-only right stays read-only: both editions keep the flag beside the right.
        const auto alleenLezen = rechten.findField("AlleenLezen");
        // The flag is copied only when both tables have the column. The test on alleenLezen comes
        // first, so the new table's layout is looked up only when there is a flag to copy; a true
        // result also guarantees that alleenLezen may be dereferenced in the loop.
        const bool metAlleenLezen =
            alleenLezen && conversion.newConn.tableInfo("GebruikerRechten").indexOf("AlleenLezen") >= 0;
        db::Query toevoegen(conversion.newConn,
                            metAlleenLezen ? " INSERT INTO GebruikerRechten    ( GebruikerId, Werkgeversnummer, "
                                             "AlleenLezen )  VALUES ( :GebruikerId, :Werkgeversnummer, :AlleenLezen ) "
                                           : " INSERT INTO GebruikerRechten    ( GebruikerId, Werkgeversnummer )  "
                                             "VALUES ( :GebruikerId, :Werkgeversnummer ) ");
        const db::Field werkgever = rechten.field("Werkgeversnummer");
        for (; !rechten.eof(); rechten.next()) {
            toevoegen.param("GebruikerId").setInteger(nieuwGebruikerId);
            // No right is skipped here: the row is written with whatever number GetNewWGNummer
            // returns.
            toevoegen.param("Werkgeversnummer").setInteger(conversion.state.GetNewWGNummer(werkgever.asInteger()));
            if (metAlleenLezen)
                toevoegen.param("AlleenLezen").setBoolean(alleenLezen->asBoolean());
            toevoegen.execute();
        }
        rechten.close();
    } catch (const std::exception& error) {
        StapAfbreken(conversion.interaction, "Converteren gebruikerrechten niet gelukt.",
                     nietGeconverteerd("GebruikerRechten"), error);
    }
}

void ConvertGebruikers(run::Conversion& conversion)
{
    conversion.status("Voorbereiden converteren gebruikers");
    try {
        // The object is built inside the work, so a failure to prepare its statements reaches the
        // same handler as a failure during the walk.
        inEenTransactie(conversion.newConn, [&] { GebruikersKopie(conversion).run(); });
    } catch (const std::exception& error) {
        StapAfbreken(conversion.interaction, "Converteren gebruikers niet gelukt.", nietGeconverteerd("Gebruikers"),
                     error);
    }
}

} // namespace pxl::tables
