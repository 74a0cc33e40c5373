#include "support/DemoRun.h"

#include "db/FieldType.h"
#include "run/Conversion.h"
#include "run/RunState.h"
#include "schema/DemoAdministration.h"
#include "support/DatabaseFileChecks.h"
#include "support/ScriptedInteraction.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <memory>

namespace pxl::test {

namespace fs = std::filesystem;

const DemoTemplate& DemoTemplate::small()
{
    static const auto demo = [] {
        // Lives as long as the test program; removed at its end.
        static TempDir holder;
        schema::DemoOptions options;
        options.employers = 2;
        options.employeesPerEmployer = 3;
        options.seed = 7;
        schema::writeDemoAdministration(holder.path() / "demo", options);
        return std::unique_ptr<DemoTemplate>(new DemoTemplate(holder.path() / "demo"));
    }();
    return *demo;
}

void DemoTemplate::copyTo(const fs::path& dir) const
{
    for (const char* folder : {"2023", "2024"}) {
        fs::remove_all(dir / folder);
        fs::copy(m_dir / folder, dir / folder, fs::copy_options::recursive);
    }
}

std::string DemoRunResult::describe() const
{
    std::string text = outcome == run::RunOutcome::Succeeded   ? "succeeded"
                       : outcome == run::RunOutcome::Cancelled ? "cancelled"
                       : outcome == run::RunOutcome::NotStarted ? "not started"
                                                                 : "failed";
    for (const std::string& error : errors)
        text += "; " + error;
    return text;
}

DemoRunResult convertDemo(const fs::path& dir)
{
    run::ConversionSettings settings;
    settings.oldFolder = dir / "2023";
    settings.newFolder = dir / "2024";
    settings.programFolder = dir / "2024";
    run::RunState state;
    ScriptedInteraction ui;
    run::Conversion conversion(state, ui, settings);
    DemoRunResult result;
    result.outcome = run::btnStartClick(conversion);
    for (const auto& message : ui.messages) {
        if (message.kind != "error")
            continue;
        result.errors.push_back(message.text + " | " + message.explanation);
        if (message.text == "Fatale conversie fout.")
            result.fatalMessage = message.explanation;
    }
    return result;
}

FolderFiles folderFiles(const fs::path& folder)
{
    FolderFiles files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            files[fs::relative(it->path(), folder).string()] = fileBytes(it->path());
    return files;
}

FolderFiles backupsIn(const fs::path& newFolder)
{
    FolderFiles backups;
    std::error_code error;
    for (fs::directory_iterator it(newFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string lower = db::toLower(name);
        if (lower.starts_with("pxlx2024.mdb") && lower.ends_with(".bak"))
            backups[name] = fileBytes(it->path());
    }
    return backups;
}

} // namespace pxl::test
