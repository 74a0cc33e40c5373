#pragma once

#include "db/Connection.h"
#include "db/Value.h"

#include <functional>
#include <span>
#include <string>

namespace pxl::db {

// An SQL function of a connection carried out in C++, for as long as the object lives: it lets one
// set-based statement apply to every row a rule the program keeps in C++. An exception thrown by the body
// fails the statement with the exception's message.
class ScalarFunction {
public:
    using Body = std::function<Value(std::span<const Value> arguments)>;

    ScalarFunction(Connection& connection, std::string name, int argumentCount, Body body);
    ~ScalarFunction();
    ScalarFunction(const ScalarFunction&) = delete;
    ScalarFunction& operator=(const ScalarFunction&) = delete;

private:
    Connection& m_connection;
    std::string m_name;
    int m_argumentCount;
    Body m_body;
};

} // namespace pxl::db
