#pragma once

#include <string>
#include <string_view>

namespace pxl::run {

// The text escaped for HTML content and attribute values; control codes are shown escaped as on the terminal,
// so that no text from a database can add markup or steer the page.
std::string html(std::string_view text);

} // namespace pxl::run
