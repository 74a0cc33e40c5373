#pragma once

#include <filesystem>

namespace pxl::run {

struct Conversion;

// A dry run writes nothing outside its working copy: the files a run puts in the program folder (the
// key files of the certificates) go to a private temporary folder for the length of the run, removed
// with everything in it at the end. Does nothing for a real run.
class DryRunFolder {
public:
    explicit DryRunFolder(Conversion& conversion);
    ~DryRunFolder();
    DryRunFolder(const DryRunFolder&) = delete;
    DryRunFolder& operator=(const DryRunFolder&) = delete;

private:
    Conversion& m_conversion;
    std::filesystem::path m_programFolder; // the real one, given back at the end
    std::filesystem::path m_temporary;
};

} // namespace pxl::run
