#pragma once

// The text each module's _Init compares with its own copy. It is a handshake
// between the program and the module build, not a secret.
namespace tav_token {
constexpr char kDraw[] = "tavDraw-f8e2fca5b210833c3b83ee10";
constexpr char kPen[] = "tavPen-6e5d45e0fa2547665dcdeab9";
constexpr char kRecord[] = "tavRecord-68d6ddf8116186b2c48034be";
constexpr char kEdit[] = "tavEdit-834050b6247dab7be8316fca";
constexpr char kEditCtrl[] = "tavEditCtrl-c55ee863a014a88ae25ad40a";
constexpr char kWeb[] = "tavWeb-6800cc52a56a10ac9c49fa98";
constexpr char kCamera[] = "tavCamera-a6cd9d1ee3221f03895c6f67";
constexpr char kPPT[] = "tavPPT-e4ab4b5c8167e20799589be9";
constexpr char kPlayer[] = "tavPlayer-a06f55db904ae33f11baa384";
} // namespace tav_token
