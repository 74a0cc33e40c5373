#pragma once

#include "db/Connection.h"
#include "db/DateTime.h"
#include "run/Conversion.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pxl::test {

// The texts of a selection dialog's lines, in their order.
inline std::vector<std::string> teksten(const std::vector<run::SelectionItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.text);
    return result;
}

// One version of a 2023 or 2024 employer.
struct WerkgeverRij {
    WerkgeverRij(int nr, std::string nm, std::optional<std::string> lb = std::nullopt,
                 db::DateTime datum = db::MaxDatum)
        : nummer(nr), naam(std::move(nm)), loonbelastingnummer(std::move(lb)), ingangsdatum(datum)
    {
    }
    int nummer = 0;
    std::string naam;
    std::optional<std::string> loonbelastingnummer;
    db::DateTime ingangsdatum = db::MaxDatum;
};

// One version of a 2023 employee.
struct WerknemerRij {
    int werkgever = 0;
    int nummer = 0;
    std::string naam;
    std::string voorletters;
    std::optional<std::string> tussenvoegsels;
    std::optional<db::DateTime> uitDienst;
    db::DateTime ingangsdatum = db::MaxDatum;
    bool deleted = false;
};

// A 2023 database and a working copy of a 2024 database, both with the real schema, opened on a
// conversion that answers through a scripted interaction.
class SelectionDatabases : public ::testing::Test {
protected:
    void SetUp() override;

    void werkgever2023(const WerkgeverRij& rij) { voegWerkgeverToe(conversion->oldConn, rij); }
    void werkgever2024(const WerkgeverRij& rij) { voegWerkgeverToe(conversion->newConn, rij); }
    void werknemer2023(const WerknemerRij& rij);
    // A row in any table of the working copy, with the key columns filled in: `kolom` set to `nummer`,
    // every other required column to a plain value.
    void rij2024(const std::string& tabel, const std::string& kolom, int nummer);
    int aantal2024(const std::string& tabel, const std::string& kolom, int nummer);

    // Selects the employers as the user would keep them: all of them, or the numbers listed.
    void selecteerWerkgevers(std::initializer_list<int> nummers);

    TempDir dir;
    run::RunState state;
    ScriptedInteraction ui;
    std::unique_ptr<run::Conversion> conversion;

private:
    static void voegWerkgeverToe(db::Connection& connection, const WerkgeverRij& rij);
};

} // namespace pxl::test
