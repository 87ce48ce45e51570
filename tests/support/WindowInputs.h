#pragma once

#include "platform/Wait.h"

#include <chrono>
#include <span>

namespace orbiline::testing {

// Window input that never comes. A wait gives up after `limit`, as if input had come, so that a
// test fails rather than hangs when the other side never answers.
class PatientWindowInput final : public platform::WindowInput {
public:
    explicit PatientWindowInput(std::chrono::milliseconds waitLimit = std::chrono::seconds(20))
        : limit(waitLimit) {}
    void waitWithInput(std::span<const platform::WaitHandle> handles) override {
        ++calls;
        platform::waitForAny(handles, limit);
    }
    std::chrono::milliseconds limit;
    int calls = 0;
};

// Window input that is always queued already.
class QueuedWindowInput final : public platform::WindowInput {
public:
    void waitWithInput(std::span<const platform::WaitHandle>) override { ++calls; }
    int calls = 0;
};

}  // namespace orbiline::testing
