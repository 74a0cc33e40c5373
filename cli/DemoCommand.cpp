/*
 * Registers the demo subcommand, which writes a demo administration to a folder and then prints
 * the row count of each table, grouped under its database.
 */
#include "cli/Commands.h"
#include "demo/DemoAdministration.h"

#include <iomanip>
#include <iostream>

namespace pxl::cli {

void addDemoCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand("demo", "Write a demo administration: DIR/2023 and DIR/2024");
    auto dir = std::make_shared<std::string>();
    // A flag that is not given leaves its field at the value DemoOptions starts with.
    auto options = std::make_shared<schema::DemoOptions>();
    command->add_option("DIR", *dir, "Folder to write the administration in")->required();
    command->add_option("--employers", options->employers, "Number of employers")->check(CLI::Range(1, 9999));
    command->add_option("--employees-per-employer", options->employeesPerEmployer, "Employees per employer")
        ->check(CLI::Range(1, 100000));
    command->add_option("--seed", options->seed, "The same seed writes the same administration");
    command->callback([&exitCode, dir, options] {
        try {
            const auto rows = schema::writeDemoAdministration(*dir, *options);
            std::string database;
            // A heading is printed when the database differs from that of the previous row, so
            // rows of one database must be adjacent: databases A, A, B give two headings, but A,
            // B, A would give three.
            for (const auto& table : rows) {
                if (table.database != database) {
                    database = table.database;
                    std::cout << database << '\n';
                }
                // setw holds for one output only while left and right stick, so every row sets
                // both again: the name padded to 44, the count to 10.
                std::cout << "  " << std::left << std::setw(44) << table.table << std::right << std::setw(10)
                          << table.rows << '\n';
            }
        } catch (const std::exception& error) {
            std::cerr << "pxlconv demo: " << error.what() << '\n';
            exitCode = ExitFailed;
        }
    });
}

} // namespace pxl::cli
