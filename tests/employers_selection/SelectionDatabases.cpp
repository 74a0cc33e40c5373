/*
 * Builds the two databases on which the selection tests run and fills them with rows. SetUp
 * creates both files with their schema and opens them on one conversion; every helper that touches
 * a database goes through its connections and so needs SetUp first. The 2023 side is the source
 * and the 2024 side the working copy. Rows are inserted with just enough columns for the queries
 * under test.
 */
#include "SelectionDatabases.h"

#include "db/Query.h"
#include "db/Table.h"
#include "schema/Schema.h"

namespace pxl::test {

void SelectionDatabases::SetUp()
{
    // The files have to exist with their tables before the connections are opened below.
    schema::createDatabase(dir / "pxlx2023.mdb", schema::Edition::Pxl2023);
    schema::createDatabase(dir / "rivmot2.mdb", schema::Edition::Pxl2024);
    run::ConversionSettings settings;
    settings.oldFolder = dir.path();
    settings.newFolder = dir.path();
    settings.programFolder = dir.path();
    // The conversion works with the fixture's own state and interaction, so tests can prepare and
    // inspect them. It is declared after them and after the folder, so it is destroyed first,
    // before the folder with its databases goes.
    conversion = std::make_unique<run::Conversion>(state, ui, settings);
    conversion->oldConn.open(dir / "pxlx2023.mdb");
    conversion->newConn.open(dir / "rivmot2.mdb");
}

// One insert serves both years; the connection decides which database gets the employer.
void SelectionDatabases::voegWerkgeverToe(db::Connection& connection, const WerkgeverRij& rij)
{
    db::Query insert(connection, "INSERT INTO Werkgever (Werkgeversnummer, Ingangsdatum, Naam, Loonbelastingnummer) "
                                 "VALUES (:Nr, :Datum, :Naam, :LB)");
    insert.param("Nr").setInteger(rij.nummer);
    insert.param("Datum").setDateTime(rij.ingangsdatum);
    insert.param("Naam").setString(rij.naam);
    // A missing tax number leaves the parameter unset, which is not the same as writing an empty
    // text.
    if (rij.loonbelastingnummer)
        insert.param("LB").setString(*rij.loonbelastingnummer);
    insert.execute();
}

void SelectionDatabases::werknemer2023(const WerknemerRij& rij)
{
    db::Query insert(conversion->oldConn,
                     "INSERT INTO Werknemersgegevens (Werkgeversnummer, Werknemersnummer, Ingangsdatum, Hersteldatum, "
                     "Deleted, Naam, Voorletters, Tussenvoegsels, DatumUitDienst) "
                     "VALUES (:WG, :WN, :Datum, :Herstel, :Deleted, :Naam, :Voorletters, :Tussen, :Uit)");
    insert.param("WG").setInteger(rij.werkgever);
    insert.param("WN").setInteger(rij.nummer);
    insert.param("Datum").setDateTime(rij.ingangsdatum);
    // The same for every row, so versions of an employee differ only in Ingangsdatum.
    insert.param("Herstel").setDateTime(db::MaxDatum);
    insert.param("Deleted").setBoolean(rij.deleted);
    insert.param("Naam").setString(rij.naam);
    insert.param("Voorletters").setString(rij.voorletters);
    if (rij.tussenvoegsels)
        insert.param("Tussen").setString(*rij.tussenvoegsels);
    if (rij.uitDienst)
        insert.param("Uit").setDateTime(*rij.uitDienst);
    insert.execute();
}

void SelectionDatabases::rij2024(const std::string& tabel, const std::string& kolom, int nummer)
{
    const int rowid = conversion->newConn.tableInfo(tabel).rowidColumn;
    db::Table table(conversion->newConn, tabel);
    table.open();
    table.append();
    for (int index = 0; index < table.fieldCount(); ++index) {
        const db::ColumnInfo& info = table.fieldInfo(index);
        db::Field field = table.field(index);
        // Columns that must have a value, except the rowid, which the database numbers itself.
        const bool sleutel = (info.notNull || info.primaryKey) && index != rowid;
        // Tested first, so the asked column gets its number even when it is also a key. The other
        // keys get fixed values, so a second call with the same table and number repeats the same
        // key values.
        if (db::equalsIgnoringCase(info.name, kolom))
            field.setInteger(nummer);
        else if (sleutel && info.type == db::FieldType::DateTime)
            field.setDateTime(db::MaxDatum);
        else if (sleutel && info.type == db::FieldType::Text)
            field.setString("x");
        else if (sleutel)
            field.setInteger(1);
    }
    table.post();
}

int SelectionDatabases::aantal2024(const std::string& tabel, const std::string& kolom, int nummer)
{
    // Names of tables and columns cannot be bound as parameters, so they are joined into the text;
    // the number is bound.
    db::Query query(conversion->newConn, "SELECT COUNT(*) AS Aantal FROM " + tabel + " WHERE " + kolom + " = :Nr");
    query.param("Nr").setInteger(nummer);
    query.open();
    return query.field("Aantal").asInteger();
}

void SelectionDatabases::selecteerWerkgevers(std::initializer_list<int> nummers)
{
    // Replaces an earlier selection instead of adding to it, and an empty list selects nobody. The
    // names are made up, as in "Werkgever 7", and are not read from a database.
    state.GeselecteerdeWerkgevers.clear();
    for (const int nummer : nummers)
        state.GeselecteerdeWerkgevers.add(run::TWerkgever(nummer, "Werkgever " + std::to_string(nummer)));
}

} // namespace pxl::test
