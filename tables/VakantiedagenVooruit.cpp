/*
 * Hands db::ReadAhead what it needs to replay holiday balances per employee: a factory that turns
 * a connection into a reader, and the 2023 employer number as the key of an employee.
 */
#include "tables/VakantiedagenVooruit.h"

#include "tables/Vakantiedagen.h"

#include <memory>
#include <utility>

namespace pxl::tables {

VakantiedagenVooruit::VakantiedagenVooruit(const std::filesystem::path& database2023, int jaar,
                                           db::DateTime afsluitdatum, std::vector<VakantiedagenWerknemer> werknemers,
                                           std::size_t voorsprong, std::size_t lezers)
    : ReadAhead(
          database2023, std::move(werknemers),
          [jaar, afsluitdatum](db::Connection& verbinding) -> Reader {
              // One unit replays all employees of the reader, as in the step: an employer's options are read once.
              auto vakantiedagen = std::make_shared<Vakantiedagen>(verbinding);
              // The captured shared pointer keeps the Vakantiedagen object alive as long as this
              // reader, and copies of the reader share it.
              return [vakantiedagen, jaar, afsluitdatum](const VakantiedagenWerknemer& werknemer) {
                  VakantiedagenSaldi saldi = vakantiedagen->FillDataset(
                      jaar, afsluitdatum, afsluitdatum, werknemer.werknemersnummer, werknemer.oudWerkgeversnummer);
                  // Only the result ledger and the left-out amounts go on; the details ledger is
                  // dropped here with saldi.
                  return VakantiedagenUitkomst{std::move(saldi.resultaat), saldi.uitval};
              };
          },
          voorsprong, lezers, [](const VakantiedagenWerknemer& werknemer) { return werknemer.oudWerkgeversnummer; },
          db::NeededBy::AfterTheChecks)
{
}

} // namespace pxl::tables
