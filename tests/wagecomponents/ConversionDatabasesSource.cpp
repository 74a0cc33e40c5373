// The conversion fixture of the employer tests, compiled into this test program as well.
#include "../employers_conversion/ConversionDatabases.cpp"
