/*
 * Builds a fresh Mersenne Twister for each call, seeded from the steady clock plus a counter, and
 * draws sixteen digits after "0.".
 */
#include "http/random_fraction.h"

#include <atomic>
#include <chrono>
#include <random>

std::string randomDigitFraction() {
    // Two calls within one clock tick still get different seeds.
    static std::atomic<unsigned> reseedCount{0};
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::mt19937 generator(static_cast<unsigned>(ticks) + reseedCount++);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string fraction = "0.";
    for (int i = 0; i < 16; ++i) fraction += static_cast<char>('0' + digit(generator));
    return fraction;
}
