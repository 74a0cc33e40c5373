#pragma once

#include <chrono>

namespace pxl::run {

struct Conversion;

// For the length of a run, watches the statements the steps run on the run's three connections: while one
// runs, the front end handles its input every few hundredths of a second (so the window answers and the
// Annuleer button can be pressed), and once the user cancelled the statement is interrupted instead of
// being finished. A step stopped that way fails; the run driver ends such a run as cancelled.
class CancelWatch {
  public:
    explicit CancelWatch(Conversion& conversion);
    ~CancelWatch();
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

  private:
    bool cancelled();

    Conversion& m_conversion;
    std::chrono::steady_clock::time_point m_lastEvents;
};

} // namespace pxl::run
