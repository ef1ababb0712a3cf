#pragma once

#include <cstdint>

namespace td::engine {

// The engine's clocks. Game time advances by the scaled frame time; inside a simulation step
// deltaTime() and time() report the step's own values, as a fixed-step callback expects.
class Time {
  public:
    static float deltaTime();          // scaled seconds of this frame, or the step length in a step
    static float unscaledDeltaTime();  // real seconds of this frame
    static double unscaledDeltaTimePrecise() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return static_cast<float>(fixedDeltaTime_); }
    static float time();  // game seconds since start (the step's time inside a step)
    static double timePrecise();
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static double fixedTimePrecise() { return fixedTime_; }
    static float unscaledTime() { return static_cast<float>(realtime_); }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static double realtimePrecise() { return realtime_; }
    static float timeScale() { return static_cast<float>(timeScale_); }
    static std::int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixedStep_; }

    static void SetTimeScale(double scale);
    static void SetFixedDeltaTime(double seconds);
    // Longest real frame the simulation follows; a longer stall drops the excess time.
    static void SetMaximumDeltaTime(double seconds);
    static float maximumDeltaTime() { return static_cast<float>(maximumDeltaTime_); }
    // The clock settings exactly as held (a record keeps them to set them again).
    static double timeScalePrecise() { return timeScale_; }
    static double fixedDeltaTimePrecise() { return fixedDeltaTime_; }
    static double maximumDeltaTimePrecise() { return maximumDeltaTime_; }

    // Sets game time and the simulation clock back to zero (a scene starts its own clock) and
    // gives back how far they were set back. The real-time clock and the frame count go on.
    static double RestartGameClock();

    static void Reset();

  private:
    friend class Engine;

    static inline double deltaTime_ = 0;
    static inline double unscaledDeltaTime_ = 0;
    static inline double fixedDeltaTime_ = 0.02;
    static inline double maximumDeltaTime_ = 0.25;
    static inline double time_ = 0;
    static inline double fixedTime_ = 0;
    static inline double realtime_ = 0;
    static inline double timeScale_ = 1;
    static inline std::int64_t frameCount_ = 0;
    static inline bool inFixedStep_ = false;
};

}  // namespace td::engine
