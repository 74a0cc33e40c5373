#pragma once

#include "db/Connection.h"

#include <string>

namespace pxl::run {
class RunState;
}

namespace pxl::db {

// The named settings of a payroll database (table dbparams). Keys are stored in lower case.
// A null connection raises "No DB connection specified".
std::string GetDBParamValue(Connection* connection, const std::string& key);
void SetDBParamValue(Connection* connection, const std::string& key, const std::string& value);
void SetDBParamIntegerValue(Connection* connection, const std::string& key, int value);
void SetDBParamBooleanValue(Connection* connection, const std::string& key, bool value);

// True when the working copy holds the key; the key is compared as given, without regard to case.
bool BestaatDBParam(Connection& workingCopy, const std::string& key);

// Carries last year's settings into the working copy, except the year-bound ones and those the
// working copy already has.
void ConvertDbParams(Connection& oldDatabase, Connection& workingCopy, const run::RunState& state);

} // namespace pxl::db
