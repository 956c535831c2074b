// Decimal numbers read from text (the level table, scenarios, rich-text sizes, downloaded
// catalogues): one reader for every parser, the same on every toolchain and in every locale.
//
// The whole text must be the number, written as the game writes it: an optional '-', digits
// with an optional '.' and fraction (".5" and "5." too), an optional exponent ("e-3", "E+2"),
// or "inf", "infinity" and "nan" in any case (callers that want a finite number check it).
// Refused: empty text, surrounding spaces, a leading '+', hexadecimal, a ',' for the point,
// anything after the number, and a value beyond the type's range (too large or too small
// to be held other than as zero).
#pragma once

#include <string_view>

namespace fc {

bool ParseFloatText(std::string_view text, float& out);
bool ParseDoubleText(std::string_view text, double& out);

}  // namespace fc
