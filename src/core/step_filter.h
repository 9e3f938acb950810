#pragma once

#include <string>

#include "core/query_records.h"

// Reads a service's steps in answer order and keeps a step only when its
// context differs from the context of the step read just before it, kept or
// not; the first step is kept only when its context is not empty. Runs of one
// context therefore keep the time of their first step.
class StepFilter {
  public:
    explicit StepFilter(TrackResult& result) : result_(result) {}

    void offer(const std::string& time, const std::string& context);

  private:
    TrackResult& result_;
    std::string previousContext_;
};
