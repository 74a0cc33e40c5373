/*
 * Registers the import-mdb subcommand, which hands both paths to the importer and lists the rows
 * copied per table.
 */
#include "cli/Commands.h"
#include "db/JetImport.h"

#include <iostream>

namespace pxl::cli {

void addImportMdbCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand("import-mdb", "Copy every table of a Jet database into a new SQLite file");
    auto jetFile = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    command->add_option("FILE", *jetFile, "The Jet database (.mdb, .accdb); only read")->required();
    command->add_option("OUT", *out, "The SQLite file to create; an existing file is never overwritten")->required();
    // Both paths are shared with the callback because it runs during parsing, when the locals of
    // this function are gone.
    command->callback([&exitCode, jetFile, out] {
        try {
            const db::JetImportResult result = db::importJetFile(*jetFile, *out);
            // Nothing is printed until the whole import has returned, so an import that throws
            // leaves only the error text and ExitFailed.
            for (const db::JetImportedTable& table : result.tables)
                std::cout << table.table << ": " << table.rows << " rijen\n";
            std::cout << "Database ingelezen: " << *out << '\n';
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
            exitCode = ExitFailed;
        }
    });
}

} // namespace pxl::cli
