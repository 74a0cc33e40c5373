#include "employers/WerknemerStandaarden.h"

#include "employers/SelectieTekst.h"

#include <algorithm>
#include <cctype>

namespace pxl::employers {

namespace {

constexpr int OnbekendeCaoCode = 9999;
constexpr std::size_t OudeSofinummerLengte = 8;

} // namespace

int CaoCodeVoorNieuwJaar(const std::string& caocode)
{
    return geheelGetal(caocode).value_or(OnbekendeCaoCode);
}

db::Value SofinummerVoorNieuwJaar(const db::Value& sofinummer, db::FieldType type)
{
    const std::string text = db::valueAsString(sofinummer, type);
    // Digits only: "-1234567" passes the whole-number test with eight characters but is no number to pad.
    const bool achtCijfers = text.size() == OudeSofinummerLengte &&
                             std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!achtCijfers)
        return sofinummer;
    return "0" + text;
}

} // namespace pxl::employers
