#pragma once

namespace tarvik {

// How a view is sampled for the scroll bar's estimates, alike on every
// engine: up to kExactSampleLimit records are taken whole, a larger view by
// the first record in each of kSampleSlices equal ranges of the ids.
inline constexpr int kSampleSlices = 256;
inline constexpr int kExactSampleLimit = 1024;

}  // namespace tarvik
