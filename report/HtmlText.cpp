/*
 * Makes plain text fit for HTML, escaping control codes first and then the markup characters.
 */
#include "report/HtmlText.h"

#include "report/ShownText.h"

namespace pxl::run {

std::string html(std::string_view text)
{
    const std::string shown = withControlCodesEscaped(text);
    std::string escaped;
    escaped.reserve(shown.size());
    // Copies in one pass, so the "&" of an entity just added is not escaped again.
    for (const char c : shown) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace pxl::run
