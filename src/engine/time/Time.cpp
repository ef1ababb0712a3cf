/*
 * Answers clock queries and guards changes to the clock settings. Values are held as doubles and
 * narrowed to float only on return: past 131072 s a float moves in steps of 1/64 s.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace td::engine {

float Time::deltaTime() {
    return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(unscaledDeltaTime_);
}
float Time::time() {
    return static_cast<float>(timePrecise());
}
double Time::timePrecise() {
    return inFixedStep_ ? fixedTime_ : time_;
}

void Time::SetTimeScale(double scale) {
    // Written as a negated test so that NaN, which fails every comparison, is rejected along with
    // negative values. Zero passes.
    if (!(scale >= 0)) {
        Log::Warning("TIME: time scale must be zero or positive; keeping " + std::to_string(timeScale_));
        return;
    }
    timeScale_ = scale;
}

void Time::SetFixedDeltaTime(double seconds) {
    if (!(seconds > 0)) {
        Log::Warning("TIME: fixed step must be positive; keeping " + std::to_string(fixedDeltaTime_));
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::SetMaximumDeltaTime(double seconds) {
    if (seconds > 0) maximumDeltaTime_ = seconds;
}

// The returned amount is what World::ShiftDestroyTimes needs to keep delayed destroys on schedule.
double Time::RestartGameClock() {
    const double elapsed = time_;
    time_ = fixedTime_ = 0;
    return elapsed;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02;
    maximumDeltaTime_ = 0.25;
    time_ = fixedTime_ = realtime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace td::engine
