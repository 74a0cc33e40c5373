#include "report/StepRowCounts.h"

#include "db/Query.h"
#include "run/Conversion.h"

#include <string_view>

namespace pxl::run {

namespace {

constexpr std::string_view TableCopyPrefix = "KopieerTabel ";
constexpr std::string_view TaxTablePrefix = "ConvertHeffingsTabel ";

long long countRows(db::Connection& connection, const std::string& jetSql)
{
    try {
        db::Query query(connection, jetSql);
        query.open();
        return query.eof() || query.field(0).isNull() ? 0 : query.field(0).asInteger();
    } catch (const std::exception&) {
        return 0;
    }
}

std::string selectedEmployers(const RunState& state)
{
    std::string list;
    for (const TWerkgever& werkgever : state.GeselecteerdeWerkgevers)
        list += (list.empty() ? "" : ",") + std::to_string(werkgever.Werkgeversnummer);
    return list.empty() ? "-1" : list;
}

} // namespace

std::vector<long long> expectedStepRows(const std::vector<RunStep>& steps, Conversion& conversion)
{
    std::vector<long long> rows(steps.size(), 0);
    if (!conversion.oldConn.isOpen())
        return rows;
    const std::string employers = selectedEmployers(conversion.state);
    auto ofSelectedEmployers = [&](std::string_view table) {
        return countRows(conversion.oldConn, "SELECT Count(*) FROM [" + std::string(table) +
                                                 "] WHERE [Werkgeversnummer] IN (" + employers + ")");
    };
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const std::string_view name = steps[index].name;
        if (name == "ConvertWerknemersgegevens")
            rows[index] = ofSelectedEmployers("Werknemersgegevens");
        else if (name == "ConvertOpgebouwdeVakantieDagen" || name.starts_with(TaxTablePrefix))
            // Both go through the selected employees one by one.
            rows[index] = static_cast<long long>(conversion.state.GeselecteerdeWerknemers.size());
        else if (name.starts_with(TableCopyPrefix))
            rows[index] = countRows(conversion.oldConn,
                                    "SELECT Count(*) FROM [" + std::string(name.substr(TableCopyPrefix.size())) + "]");
    }
    return rows;
}

} // namespace pxl::run
