#include "tables/VakantiedagenVooruit.h"

#include "tables/Vakantiedagen.h"

#include <memory>
#include <utility>

namespace pxl::tables {

VakantiedagenVooruit::VakantiedagenVooruit(const std::filesystem::path& database2023, int jaar,
                                           db::DateTime afsluitdatum, std::vector<VakantiedagenWerknemer> werknemers,
                                           std::size_t voorsprong)
    : ReadAhead(
          database2023, std::move(werknemers),
          [jaar, afsluitdatum](db::Connection& verbinding) -> Reader {
              // One unit replays them all, as in the step: an employer's options are read once.
              auto vakantiedagen = std::make_shared<Vakantiedagen>(verbinding);
              return [vakantiedagen, jaar, afsluitdatum](const VakantiedagenWerknemer& werknemer) {
                  return vakantiedagen
                      ->FillDataset(jaar, afsluitdatum, afsluitdatum, werknemer.werknemersnummer,
                                    werknemer.oudWerkgeversnummer)
                      .resultaat;
              };
          },
          voorsprong)
{
}

} // namespace pxl::tables
