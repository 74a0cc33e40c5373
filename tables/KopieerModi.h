#pragma once

// Internal to the generic table copy: its two modes, each run inside the copy's transaction and error frame.

#include "tables/KopieerTabel.h"

namespace pxl::tables {

void KopieerHeleTabel(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel,
                      const PincodeSleutelBron& pincode);
void KopieerNieuwsteRijen(run::Conversion& conversion, const std::string& bronTabel, const std::string& doelTabel);

// "Kopiëren <table> (<n> / <rows>)", then pending events are handled.
void toonVoortgang(run::Conversion& conversion, const std::string& table, int teller, const std::string& aantal);

} // namespace pxl::tables
