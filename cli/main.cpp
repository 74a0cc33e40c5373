#include <CLI/CLI.hpp>

int main(int argc, char** argv)
{
    CLI::App app{"Year-end conversion of the Paxelon payroll administration"};
    app.require_subcommand(1);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
