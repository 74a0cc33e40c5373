#include "cli/NoDisplay.h"

#include <cstdlib>

namespace pxl::cli {

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::optional<std::string> noDisplayMessage()
{
    // Qt finds its window system through these; without any it stops the program with an abort.
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"))
        return std::nullopt;
    return "pxlconv: er is geen beeldscherm gevonden (DISPLAY en WAYLAND_DISPLAY zijn niet gezet), dus het "
           "conversievenster kan niet geopend worden.\n"
           "Converteren zonder venster kan met:\n"
           "  pxlconv convert --old MAP2023 --new MAP2024\n"
           "waarbij MAP2023 de map van \"pxlx2023.mdb\" is en MAP2024 die van \"PXLX2024.mdb\". Zie pxlconv convert "
           "--help.\n";
}

} // namespace pxl::cli
