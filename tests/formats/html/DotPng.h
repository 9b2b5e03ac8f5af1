#pragma once
// A whole PNG of one transparent pixel: the smallest picture the picture
// store reads, for pages that refer to a file beside them.
inline constexpr unsigned char kDotPng[] = {
    0x89, 'P',  'N',  'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I',  'H',  'D',  'R',  0, 0, 0, 1, 0, 0, 0, 1,
    8,    6,    0,    0,   0,    0x1F, 0x15, 0xC4, 0x89, 0, 0, 0, 0x0A, 'I',  'D',  'A',  'T', 0x78, 0x9C, 0x63, 0, 1,
    0,    0,    5,    0,   1,    0x0D, 0x0A, 0x2D, 0xB4, 0, 0, 0, 0,    'I',  'E',  'N',  'D', 0xAE, 0x42, 0x60, 0x82};
