#pragma once

#include <chrono>

namespace pxl::app {

// Pending window events during a run. The engine asks for them after every row; handling them each time
// would cost more than the rows themselves, so they are really handled at most once per interval. The
// pump keeps count of the time it spent, for the benchmark.
class EventPump {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds DefaultInterval{8};

    explicit EventPump(Clock::duration interval = DefaultInterval) : m_interval(interval) {}

    // Handles pending events when the last handling is at least the interval ago; true when it did.
    // `beforePumping` runs first when it does (to show what changed since the last time).
    template <typename Before> bool pump(Before&& beforePumping)
    {
        ++m_requests;
        const Clock::time_point start = Clock::now();
        if (start - m_last < m_interval)
            return false;
        beforePumping();
        handle(start);
        return true;
    }
    bool pump()
    {
        return pump([] {});
    }
    // Handles pending events now.
    void pumpNow();

    long long requests() const { return m_requests; }
    long long pumps() const { return m_pumps; }
    Clock::duration timeSpent() const { return m_spent; }
    void resetCounters();

  private:
    void handle(Clock::time_point start);

    Clock::duration m_interval;
    Clock::time_point m_last{};
    long long m_requests = 0;
    long long m_pumps = 0;
    Clock::duration m_spent{};
};

} // namespace pxl::app
