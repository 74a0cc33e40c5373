#pragma once

#include <stdexcept>

namespace pxl::employers {

// Ends the run with a message meant for the user as it is: the steps it passes put no method name in
// front of it (for example "Overschrijven niet toegestaan." after the overwrite guard refused).
class AfbreekException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pxl::employers
