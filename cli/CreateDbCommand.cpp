/*
 * Registers the create-db subcommand: parsing fills two shared strings, and the callback then
 * creates the database file from them, reporting failure through exitCode.
 */
#include "cli/Commands.h"
#include "schema/Schema.h"

#include <iostream>

namespace pxl::cli {

void addCreateDbCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand("create-db", "Create an empty database of an edition");
    auto edition = std::make_shared<std::string>();
    auto file = std::make_shared<std::string>();
    command->add_option("--edition", *edition, "2023, 2024 or constants")
        ->required()
        ->check(CLI::IsMember({"2023", "2024", "constants"}));
    command->add_option("FILE", *file, "The database file to create; an existing file is never overwritten")
        ->required();
    // CLI11 runs this callback while parsing, after this function has returned, so the strings are
    // kept alive by shared_ptr; exitCode is held by reference and must outlive app.
    command->callback([&exitCode, edition, file] {
        try {
            // The result of parseEdition is dereferenced untested, so each name admitted by
            // IsMember must be one it accepts.
            schema::createDatabase(*file, *schema::parseEdition(*edition));
            std::cout << "Database aangemaakt: " << *file << '\n';
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
            exitCode = ExitFailed;
        }
    });
}

} // namespace pxl::cli
