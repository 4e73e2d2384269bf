#pragma once
/// PNG files of RGBA pixels, for pictures embedded where no toolkit is at hand (vector pictures).

#include <cstdint>
#include <string>
#include <vector>

/// The PNG file of a width x height picture of RGBA bytes, row by row from the top.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

/// Base64 as data URIs carry it.
std::string Base64(const std::vector<uint8_t>& bytes);
