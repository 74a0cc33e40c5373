#pragma once

#include <stdexcept>

namespace pxl::employers {

// The user stopped the conversion in a dialog of the employer investigation; the step that catches it
// sets the cancel flag and ends quietly.
class ConversieException : public std::runtime_error {
public:
    ConversieException() : std::runtime_error("Conversie afgebroken door gebruiker") {}
};

} // namespace pxl::employers
