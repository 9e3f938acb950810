// Synthetic tracking answers shaped like the tracking site's JSON.
#pragma once

#include <string>

// Returns the UTF-8 JSON of an answer with `steps` steps, newest first:
// {"message":"ok",...,"data":[{"time":..,"ftime":..,"context":..,"location":..},...]}.
std::string trackingAnswerUtf8(int steps);

// Returns the number of steps that makes an answer of about `bytes` bytes.
int stepsForSize(std::size_t bytes);
