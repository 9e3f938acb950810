#include "core/step_filter.h"

void StepFilter::offer(const std::string& time, const std::string& context) {
    // The empty text stands for "no step before", so an empty first context
    // is dropped like a repetition.
    if (context != previousContext_) {
        result_.times.push_back(time);
        result_.contexts.push_back(context);
    }
    previousContext_ = context;
}
