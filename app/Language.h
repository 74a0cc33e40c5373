#pragma once

namespace pxl::app {

// The program's language is a build setting (PXL_LANGUAGE, Dutch by default); the message dialogs show
// their English captions and buttons in an English build.
constexpr bool IsNederlands()
{
#ifdef PXL_LANGUAGE_ENGLISH
    return false;
#else
    return true;
#endif
}

} // namespace pxl::app
