/*
 * Opaque colours as plain integers, so this header needs no framework include; drawing code wraps
 * them in juce::Colour.
 */
#pragma once

#include <cstdint>

// The editor's colours (ARGB).
inline constexpr std::uint32_t ovBgDark = 0xFF080808;
inline constexpr std::uint32_t ovBgMid = 0xFF141414;
inline constexpr std::uint32_t ovBgPanel = 0xFF1E1E1E;
inline constexpr std::uint32_t ovText = 0xFFF7F7F7;
inline constexpr std::uint32_t ovDim = 0xFFB4B4B4;
inline constexpr std::uint32_t ovViolet = 0xFFAB83FF;
inline constexpr std::uint32_t ovBlue = 0xFF6A91FF;
inline constexpr std::uint32_t ovSpice = 0xFFFFB846;
inline constexpr std::uint32_t ovRed = 0xFFFF6371;
