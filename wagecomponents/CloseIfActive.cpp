/*
 * Lets callers close a query without first checking whether it is open.
 */
#include "wagecomponents/CloseIfActive.h"

#include <stdexcept>
#include <string>

namespace pxl::wagecomponents {

void CloseIfActive(db::Query& query)
{
    try {
        if (query.isOpen())
            query.close();
    } catch (const std::exception& error) {
        // The original exception type is lost; its message is kept.
        throw std::runtime_error(std::string("CloseIfActive: ") + error.what());
    }
}

} // namespace pxl::wagecomponents
