#pragma once

#include "db/Value.h"

#include <string>

namespace pxl::employers {

// The collective-agreement code a converted employee gets, from the text form of its 2023 value: that value
// when it is a whole number, otherwise (also when empty) 9999.
int CaoCodeVoorNieuwJaar(const std::string& caocode);

// The social security number a converted employee gets: an eight-digit number gets a leading 0, so that it has
// the nine digits of the current numbers; any other value stays as it is.
db::Value SofinummerVoorNieuwJaar(const db::Value& sofinummer, db::FieldType type);

} // namespace pxl::employers
