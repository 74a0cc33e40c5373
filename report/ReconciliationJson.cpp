/*
 * Builds the JSON form of a reconciliation, puts report text on disk and examines paths that may
 * hold a report. Writing runs from writeReconciliationJson through reconciliationJson to
 * writeReportFile, which fills a temporary file with writeNewFile and then renames it.
 * writeNewFile hands its cause of failure back in errno, so its caller must read that before
 * making another call. reportPathProblem and isReconciliationReport change nothing on disk and can
 * be called before a run.
 */
#include "report/ReconciliationJson.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace pxl::run {

namespace fs = std::filesystem;

// ordered_json keeps members in the order they are added, so the order of the pairs below is the
// order in the file. The lists are built first and joined into one document at the end.
std::string reconciliationJson(const Reconciliation& reconciliation)
{
    // Started as an explicit array, so that a run without tables writes [] and not null; the other
    // lists do the same.
    nlohmann::ordered_json tables = nlohmann::ordered_json::array();
    // The inner braces are pairs that begin with a string, which the library turns into an object.
    // A new member must keep that form, or the whole entry becomes an array.
    for (const TableReconciliation& table : reconciliation.tables)
        tables.push_back({{"table", table.table},
                          {"before", table.before},
                          {"deleted", table.deleted},
                          {"written", table.written},
                          {"updated", table.updated},
                          {"after", table.after},
                          {"balances", table.balances()}});
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    // `leftBehind` is a std::map and becomes an object with its reasons in alphabetical order; a
    // step that left nothing behind gets {}.
    for (const StepReconciliation& step : reconciliation.steps)
        steps.push_back({{"step", step.step},
                         {"rowsRead2023", step.rowsRead2023},
                         {"rowsWritten2024", step.rowsWritten2024},
                         {"rowsDeleted2024", step.rowsDeleted2024},
                         {"tablesRead2023", step.tablesRead2023},
                         {"tablesWritten2024", step.tablesWritten2024},
                         {"leftBehind", step.leftBehind}});
    nlohmann::ordered_json employers = nlohmann::ordered_json::array();
    for (const EmployerMoney& employer : reconciliation.money.employers) {
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        // "total2023All" is worked out here and not stored: a `total2023` of 100 with 20 left
        // behind gives 120.
        for (const MoneyLine& line : employer.lines)
            lines.push_back({{"table", line.table},
                             {"column", line.column},
                             {"source2023", line.source},
                             {"rule", line.rule},
                             {"rows", line.rows},
                             {"total2023", line.total2023},
                             {"total2024", line.total2024},
                             {"explained", line.explained},
                             {"unexplained", line.unexplained},
                             {"leftBehind", line.leftBehind},
                             {"total2023All", line.total2023 + line.leftBehindTotal()}});
        // The pairs become objects with named members, so a reader need not know which half is the
        // employee and which the reason.
        nlohmann::ordered_json leftBehind = nlohmann::ordered_json::array();
        for (const auto& [employee, reason] : employer.employeesLeftBehind)
            leftBehind.push_back({{"employee", employee}, {"reason", reason}});
        nlohmann::ordered_json percentages = nlohmann::ordered_json::array();
        for (const PercentageLine& line : employer.percentages)
            percentages.push_back({{"column2023", line.column2023},
                                   {"number2023", line.number2023},
                                   {"column2024", line.column2024},
                                   {"number2024", line.number2024},
                                   {"rule", line.rule},
                                   {"rows", line.rows},
                                   {"lowest2023", line.lowest2023},
                                   {"highest2023", line.highest2023},
                                   {"lowest2024", line.lowest2024},
                                   {"highest2024", line.highest2024},
                                   {"total2023", line.total2023},
                                   {"total2024", line.total2024},
                                   {"explained", line.explained},
                                   {"unexplained", line.unexplained}});
        nlohmann::ordered_json holidays = nlohmann::ordered_json::array();
        for (const HolidayLine& line : employer.holidays)
            holidays.push_back({{"column", line.column},
                                {"employee", line.employee},
                                {"employees", line.employees},
                                {"balance2023", line.balance2023},
                                {"accrual2023", line.accrual2023},
                                {"withdrawal2023", line.withdrawal2023},
                                {"notBooked", line.notBooked},
                                {"expired", line.expired},
                                {"dropped", line.dropped},
                                {"kept2024", line.kept2024},
                                {"unexplained", line.unexplained}});
        employers.push_back({{"employer2023", employer.employer2023},
                             {"employer2024", employer.employer2024},
                             {"name", employer.name},
                             {"lbNumber", employer.lbNumber},
                             {"employeesCarried", employer.employeesCarried},
                             {"employeesLeftBehind", leftBehind},
                             {"amounts", lines},
                             {"percentages", percentages},
                             {"holidays", holidays}});
    }
    // Explained findings are listed too; their "explained" member tells them from the rest.
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    for (const MoneyFinding& finding : reconciliation.money.findings)
        findings.push_back({{"employer2023", finding.employer2023},
                            {"employer2024", finding.employer2024},
                            {"employee", finding.employee},
                            {"table", finding.table},
                            {"column", finding.column},
                            {"amount2023", finding.amount2023},
                            {"amount2024", finding.amount2024},
                            {"detail", finding.detail},
                            {"explained", finding.explained}});
    // "compared" is written even when both lists are empty, since empty lists alone don't tell
    // whether amounts were compared.
    const nlohmann::ordered_json money = {{"compared", reconciliation.money.computed},
                                          {"employers", employers},
                                          {"findings", findings}};
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const RunWarning& warning : reconciliation.warnings)
        warnings.push_back({{"text", warning.text}, {"explanation", warning.explanation}});
    // isReconciliationReport looks for "schema" as a string at this top level; moving or renaming
    // it would make new reports unrecognisable. "balances" is computed from the same tables that
    // are listed.
    const nlohmann::ordered_json document = {{"schema", ReconciliationSchema},
                                             {"dryRun", reconciliation.dryRun},
                                             {"outcome", reconciliation.outcome},
                                             {"balances", reconciliation.balances()},
                                             {"tables", tables},
                                             {"steps", steps},
                                             {"warnings", warnings},
                                             {"money", money}};
    // Indents by two spaces. dump throws when a string is not valid UTF-8, so names and texts must
    // have that encoding by now.
    return document.dump(2) + "\n";
}

namespace {

// Writes the whole text to a file made anew; false with errno set when that fails.
bool writeNewFile(const fs::path& file, const std::string& text, mode_t mode)
{
    // O_EXCL makes the open fail when the name exists, even as a link, so existing content is not
    // overwritten. O_CLOEXEC keeps the descriptor from programs this process starts.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    // write may take less than it is offered: if 4096 of 10000 bytes go out, the next round offers
    // the remaining 5904 from offset 4096. An empty text skips the loop and leaves an empty file.
    while (written < text.size()) {
        const ssize_t now = ::write(fd, text.data() + written, text.size() - written);
        // A signal came before anything was written; the same bytes are offered again.
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0) {
            // Saved before close, which may change errno. A write that returns 0 sets no errno, so
            // EIO stands in for it.
            const int cause = now < 0 ? errno : EIO;
            ::close(fd);
            errno = cause;
            return false;
        }
        written += static_cast<std::size_t>(now);
    }
    // Some file systems report a failed write only at close, so its result counts as well.
    return ::close(fd) == 0;
}

} // namespace

// The text is complete before the file system is touched, so a failure to build it leaves an
// earlier report as it was.
void writeReconciliationJson(const Reconciliation& reconciliation, const fs::path& file)
{
    writeReportFile(reconciliationJson(reconciliation), file);
}

void writeReportFile(const std::string& text, const fs::path& file, mode_t mode)
{
    // "afstemming.json" gets "afstemming.json.nieuw" beside it. The same folder keeps both names
    // on one file system, which rename needs.
    const fs::path temporary = file.string() + ".nieuw";
    std::error_code ignored;
    // A failure here needs no handling: if the name is still taken, the exclusive open in
    // writeNewFile fails and gives the cause. For a link, the link itself goes and not its target.
    fs::remove(temporary, ignored);
    if (!writeNewFile(temporary, text, mode)) {
        // Turned into text before the removal below, which may change errno.
        const std::string cause = std::strerror(errno);
        fs::remove(temporary, ignored);
        throw std::runtime_error("Het rapport \"" + file.string() + "\" kon niet geschreven worden: " + cause);
    }
    std::error_code error;
    // Replaces an earlier report in one step; when it fails, the earlier report is still there.
    fs::rename(temporary, file, error);
    if (error) {
        std::error_code ignored;
        // Uses its own error code, so that `error` still holds the rename's cause for the message.
        fs::remove(temporary, ignored);
        throw std::runtime_error("Het rapport \"" + file.string() +
                                 "\" kon niet geschreven worden: " + error.message());
    }
}

std::string reportPathProblem(const fs::path& file)
{
    if (file.empty())
        return "no file name given";
    std::error_code error;
    // With an error code, status doesn't throw. A status that can't be determined counts as not
    // existing, which leaves the verdict to the folder checks below. Links are followed, so a link
    // to a folder is refused as a folder.
    const fs::file_status status = fs::status(file, error);
    if (fs::exists(status)) {
        if (fs::is_directory(status))
            return "\"" + file.string() + "\" is a folder; give a file name";
        if (!fs::is_regular_file(status))
            return "\"" + file.string() + "\" is not an ordinary file";
    }
    // A bare "report.json" has no parent path and lands in the current folder.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const fs::file_status folderStatus = fs::status(folder, error);
    if (!fs::exists(folderStatus))
        return "the folder \"" + folder.string() + "\" does not exist";
    if (!fs::is_directory(folderStatus))
        return "\"" + folder.string() + "\" is not a folder";
    // The report is written beside its place and moved there, so the folder itself must be writable.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder \"" + folder.string() + "\" cannot be written: " + std::strerror(errno);
    // An existing ordinary file passes whatever it holds; reportTargetProblem looks at its
    // content.
    return {};
}

namespace {

// Whether the stream starts as the HTML report does: its first line and its generator mark.
bool isHtmlReportStart(std::istream& in)
{
    // The generator mark must lie entirely within these first 512 bytes, so the HTML head must not
    // grow in front of it. A shorter file is cut to the bytes really read.
    std::string start(512, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    return start.starts_with("<!DOCTYPE html>") && start.find(HtmlReportGenerator) != std::string::npos;
}

} // namespace

bool isReconciliationReport(const fs::path& file)
{
    // Far beyond any report of a payroll database; a file this large is something else.
    constexpr std::uintmax_t LargestReport = 64 * 1024 * 1024;
    std::error_code error;
    // A file of exactly 64 MiB still passes. The error codes turn a missing or unreadable path
    // into a plain no instead of an exception.
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > LargestReport || error)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (isHtmlReportStart(in))
        return true;
    // A file under 512 bytes has left the stream in its end and fail states, in which seekg would
    // not move it back to the start for the JSON parser.
    in.clear();
    in.seekg(0);
    // The false makes a syntax error yield a discarded value instead of an exception, so any other
    // text file is simply no report.
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return false;
    const auto schema = document.find("schema");
    // The type is checked first because get would throw on a number. Comparing the family alone
    // lets "pxlconv-reconciliation/3" count as well as the current layout.
    return schema != document.end() && schema->is_string() &&
           schema->get<std::string>().starts_with(ReconciliationSchemaFamily);
}

} // namespace pxl::run
